#pragma once
// Allocation failure on demand, for the out-of-memory paths: while a FailingAllocations is in
// scope, the n-th allocation through the no-throw forms of operator new or through VirtualAlloc
// (the ones whose failure the plug-in checks) answers null. Outside such a scope those forms behave as usual. Install
// only in single-threaded test code; the counting itself is atomic.
#include <atomic>
#include <cstddef>

namespace failing_allocations {

class FailingAllocations {
 public:
  // Fails the allocation with this index (0 = the first one made in the scope).
  explicit FailingAllocations(int failAt);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Whether the scope reached the allocation it was to fail.
  bool Failed() const;
};

// Counts, while in scope, the allocations of at least `atLeast` bytes through the no-throw forms
// of operator new or through VirtualAlloc (those the plug-in makes its record arrays with), from
// any thread.
class CountedAllocations {
 public:
  explicit CountedAllocations(std::size_t atLeast);
  ~CountedAllocations();
  CountedAllocations(const CountedAllocations&) = delete;
  CountedAllocations& operator=(const CountedAllocations&) = delete;

  int Count() const;
};

}  // namespace failing_allocations
