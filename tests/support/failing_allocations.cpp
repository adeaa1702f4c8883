// The replaceable no-throw allocation functions of the test program: they allocate through the
// throwing forms (so the sanitizers see new and delete pair up), and fail on demand.
#include "failing_allocations.h"

#include <cstddef>
#include <new>

namespace failing_allocations {
namespace {
std::atomic<bool> armed{false};
std::atomic<int> remaining{0};
std::atomic<bool> failed{false};

bool FailThisOne() {
  if (!armed.load()) return false;
  if (remaining.fetch_sub(1) != 0) return false;
  failed.store(true);
  return true;
}
}  // namespace

FailingAllocations::FailingAllocations(int failAt) {
  failed.store(false);
  remaining.store(failAt);
  armed.store(true);
}
FailingAllocations::~FailingAllocations() { armed.store(false); }
bool FailingAllocations::Failed() const { return failed.load(); }

}  // namespace failing_allocations

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failing_allocations::FailThisOne()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (failing_allocations::FailThisOne()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
