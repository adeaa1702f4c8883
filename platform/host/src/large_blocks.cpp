// Large blocks as whole pages of the system's, which places them for its large pages.
#include "host/large_blocks.h"

#include "win/windows.h"

namespace {
bool IsLarge(size_t bytes) { return bytes >= GetLargePageMinimum(); }
}  // namespace

void* AllocateHostBlock(size_t bytes) {
  if (!IsLarge(bytes)) return ::operator new(bytes);
  void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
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
