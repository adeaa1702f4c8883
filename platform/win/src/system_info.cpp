/*
 * Reports the processor count and page size, taking the count from a shared atomic override unless
 * that is 0.
 */
#include <algorithm>
#include <atomic>
#include <thread>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {
std::atomic<DWORD> processorCountOverride{0};
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (info == nullptr) return;
  DWORD count = processorCountOverride.load(std::memory_order_relaxed);
  // hardware_concurrency may answer 0, hence the floor of 1.
  if (count == 0) count = std::max(1u, std::thread::hardware_concurrency());
  info->dwNumberOfProcessors = count;
  info->dwPageSize = 4096;
}

void win_testing::SetProcessorCountOverride(DWORD count) {
  processorCountOverride.store(count, std::memory_order_relaxed);
}
