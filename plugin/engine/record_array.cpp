#include "engine/record_array.h"

#include "win/windows.h"

namespace verrandor {

void MapInPages(void* begin, size_t bytes) {
  if (bytes == 0) return;
  WIN32_MEMORY_RANGE_ENTRY range{begin, bytes};
  PrefetchVirtualMemory(GetCurrentProcess(), 1, &range, 0);
}

}  // namespace verrandor
