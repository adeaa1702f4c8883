#include "scatter/record_array.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace verrandor {
namespace {

// The records of a large computation are written once into fresh memory, and every first touch
// of a page costs a fault. Large storage starts on a 2 MB boundary and is offered to the kernel
// for transparent huge pages, so that one fault maps 512 times as much.
constexpr std::align_val_t kLargePageAlignment{kLargeRecordStorageBytes};

// The advice is only a hint: where the kernel declines it, the storage keeps small pages.
void AdviseLargePages([[maybe_unused]] void* storage, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  madvise(storage, bytes, MADV_HUGEPAGE);
#endif
}

}  // namespace

void RawRecordsFree::operator()(void* p) const {
  if (largePages)
    ::operator delete(p, kLargePageAlignment);
  else
    ::operator delete(p);
}

void* AllocateRecordStorage(size_t bytes, RawRecordsFree& free) {
  if (bytes >= kLargeRecordStorageBytes) {
    if (void* storage = ::operator new(bytes, kLargePageAlignment, std::nothrow)) {
      AdviseLargePages(storage, bytes);
      free.largePages = true;
      return storage;
    }
  }
  // Small storage, or large storage that could not be aligned: plain memory.
  free.largePages = false;
  return ::operator new(bytes, std::nothrow);
}

}  // namespace verrandor
