// Large blocks on 2 MB boundaries, offered to the kernel's transparent huge pages.
#include "host/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr size_t kLargePage = size_t{2} << 20;

bool IsLarge(size_t bytes) { return bytes >= kLargePage; }
size_t RoundUp(size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }
}  // namespace

void* AllocateHostBlock(size_t bytes) {
  if (!IsLarge(bytes)) return ::operator new(bytes);
  void* block = std::aligned_alloc(kLargePage, RoundUp(bytes));
  if (block == nullptr) throw std::bad_alloc();
  // Only a hint: where the kernel keeps no large pages the block is backed page by page.
  madvise(block, RoundUp(bytes), MADV_HUGEPAGE);
  return block;
}

void FreeHostBlock(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  if (IsLarge(bytes))
    std::free(block);
  else
    ::operator delete(block);
}
