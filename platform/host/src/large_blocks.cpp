// Large blocks as pages of their own, in the system's large pages.
#include "host/large_blocks.h"

#include <cstdint>

#include "win/windows.h"

namespace {
bool IsLarge(size_t bytes) { return bytes >= GetLargePageMinimum(); }
}  // namespace

void* AllocateHostBlock(size_t bytes) {
  if (!IsLarge(bytes)) return ::operator new(bytes);
  // The host runs where large pages are granted: a refusal is memory running out.
  const SIZE_T largePage = GetLargePageMinimum();
  if (bytes > SIZE_MAX - largePage) throw std::bad_alloc();
  const SIZE_T largePages = (bytes + largePage - 1) / largePage * largePage;
  void* block = VirtualAlloc(nullptr, largePages, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void FreeHostBlock(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  if (IsLarge(bytes))
    VirtualFree(block, 0, MEM_RELEASE);
  else
    ::operator delete(block);
}
