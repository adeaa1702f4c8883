// The replaceable no-throw allocation functions of the test program: they allocate through the
// throwing forms (so the sanitizers see new and delete pair up), fail on demand and count on
// demand. The Windows stand-in's commits are counted and failed in the same sequence.
#include "failing_allocations.h"

#include <cstddef>
#include <new>

#include "win/win_testing.h"

namespace failing_allocations {
namespace {
std::atomic<bool> armed{false};
std::atomic<int> remaining{0};
std::atomic<bool> failed{false};

std::atomic<bool> counting{false};
std::atomic<std::size_t> countedSize{0};
std::atomic<int> counted{0};

void CountThisOne(std::size_t size) {
  if (counting.load() && size >= countedSize.load()) counted.fetch_add(1);
}

bool FailThisOne() {
  if (!armed.load()) return false;
  if (remaining.fetch_sub(1) != 0) return false;
  failed.store(true);
  return true;
}

bool RefuseCommit(SIZE_T size) {
  CountThisOne(size);
  return FailThisOne();
}

// Asked by every VirtualAlloc of the program from its start.
const bool commitsWatched = [] {
  win_testing::SetCommitRefusal(&RefuseCommit);
  return true;
}();
}  // namespace

FailingAllocations::FailingAllocations(int failAt) {
  failed.store(false);
  remaining.store(failAt);
  armed.store(true);
}
FailingAllocations::~FailingAllocations() { armed.store(false); }
bool FailingAllocations::Failed() const { return failed.load(); }

CountedAllocations::CountedAllocations(std::size_t atLeast) {
  counted.store(0);
  countedSize.store(atLeast);
  counting.store(true);
}
CountedAllocations::~CountedAllocations() { counting.store(false); }
int CountedAllocations::Count() const { return counted.load(); }

}  // namespace failing_allocations

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  failing_allocations::CountThisOne(size);
  if (failing_allocations::FailThisOne()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  failing_allocations::CountThisOne(size);
  if (failing_allocations::FailThisOne()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
