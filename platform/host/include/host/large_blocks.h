#pragma once
// Storage for the host's large arrays (a mesh's vertices, faces and map channels). Blocks of a
// large page (2 MB) and more are pages of their own (VirtualAlloc) in the system's large pages,
// so that filling a fresh million-face mesh costs a few page faults instead of thousands;
// smaller ones come from the ordinary heap.
#include <cstddef>
#include <new>
#include <vector>

void* AllocateHostBlock(size_t bytes);
void FreeHostBlock(void* block, size_t bytes) noexcept;

template <class T>
struct HostBlockAllocator {
  using value_type = T;
  HostBlockAllocator() = default;
  template <class U>
  HostBlockAllocator(const HostBlockAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateHostBlock(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { FreeHostBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const HostBlockAllocator<U>&) const noexcept { return true; }
};

template <class T>
using HostArray = std::vector<T, HostBlockAllocator<T>>;
