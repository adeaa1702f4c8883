#pragma once
// Allocation failure on demand, for the out-of-memory paths: while a FailingAllocations is in
// scope, the n-th allocation through the no-throw forms of operator new (the ones whose failure
// the plug-in checks) answers null. Outside such a scope those forms behave as usual. Install
// only in single-threaded test code; the counting itself is atomic.
#include <atomic>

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

}  // namespace failing_allocations
