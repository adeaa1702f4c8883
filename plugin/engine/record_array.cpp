#include "engine/record_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace verrandor {

namespace {
// Linux 5.14 and later fault a range in as if each page were written, without writing it.
// Older kernels answer EINVAL, which leaves the pages to their first write.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

uintptr_t PageSize() {
  static const auto size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}
}  // namespace

void MapInPages(void* begin, size_t bytes) {
  if (bytes == 0) return;
  // Whole pages from the one holding the first byte to the one holding the last.
  const uintptr_t page = PageSize();
  const auto first = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(begin) + bytes;
  madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite);
}

}  // namespace verrandor
