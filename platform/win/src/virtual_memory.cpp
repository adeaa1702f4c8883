// Virtual memory of the calling process, over the system's own page calls.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "win/windows.h"

namespace {
// The pseudo handle Windows gives the current process: (HANDLE)-1.
const auto kCurrentProcess = reinterpret_cast<HANDLE>(~uintptr_t{0});

// Linux 5.14 and later fault a range in as if each page were written, without writing it.
// Older kernels answer EINVAL, and the pages come at their first write.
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

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL PrefetchVirtualMemory(HANDLE process, ULONG_PTR numberOfEntries, WIN32_MEMORY_RANGE_ENTRY* virtualAddresses,
                           ULONG) {
  if (process != kCurrentProcess || numberOfEntries == 0 || virtualAddresses == nullptr) return FALSE;
  BOOL all = TRUE;
  for (ULONG_PTR i = 0; i < numberOfEntries; ++i) {
    const WIN32_MEMORY_RANGE_ENTRY& range = virtualAddresses[i];
    if (range.NumberOfBytes == 0) continue;
    // Whole pages from the one holding the first byte to the one holding the last.
    const uintptr_t page = PageSize();
    const auto first = reinterpret_cast<uintptr_t>(range.VirtualAddress) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(range.VirtualAddress) + range.NumberOfBytes;
    if (madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite) != 0) all = FALSE;
  }
  return all;
}
