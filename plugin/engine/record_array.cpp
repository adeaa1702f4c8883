#include "engine/record_array.h"

#include <new>

#include "win/windows.h"

namespace verrandor {

void* AllocateRecordStorage(size_t bytes, bool& wholePages) {
  const SIZE_T largePage = GetLargePageMinimum();  // 0 where the system has none
  wholePages = largePage != 0 && bytes >= largePage;
  if (wholePages) return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  return ::operator new(bytes, std::nothrow);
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
