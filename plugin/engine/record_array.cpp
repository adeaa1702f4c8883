#include "engine/record_array.h"

#include <cstdint>
#include <new>

#include "win/windows.h"

namespace verrandor {

void* AllocateRecordStorage(size_t bytes, bool& wholePages) {
  const SIZE_T largePage = GetLargePageMinimum();  // 0 where the system has none
  wholePages = largePage != 0 && bytes >= largePage && bytes <= SIZE_MAX - largePage;
  if (!wholePages) return ::operator new(bytes, std::nothrow);
  // Large pages where the system grants them (Windows does to users who may lock pages in
  // memory), else ordinary pages.
  const SIZE_T largePages = (bytes + largePage - 1) / largePage * largePage;
  if (void* pages = VirtualAlloc(nullptr, largePages, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE))
    return pages;
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void RawRecordsFree::operator()(void* p) const {
  if (wholePages)
    VirtualFree(p, 0, MEM_RELEASE);
  else
    ::operator delete(p);
}

void MapInPages(void* begin, size_t bytes) {
  if (bytes == 0) return;
  WIN32_MEMORY_RANGE_ENTRY range{begin, bytes};
  PrefetchVirtualMemory(GetCurrentProcess(), 1, &range, 0);
}

}  // namespace verrandor
