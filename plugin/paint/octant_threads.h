#pragma once
// Building the eight subtrees of a large octree node at once. Each subtree only reads what the
// node shares and writes its own child, so the tree is the same as one built on one thread.
#include <functional>

namespace verrandor {

// Whether a root over this many elements is worth threads (and the host has more than one
// processor).
bool BuildOctantsOnThreads(long long elements);

// Runs buildChild(k) for k = 0..7, each on a thread of its own (on this thread when no thread
// can be started), and waits for all; then rethrows the first failure of any.
void RunOctantsOnThreads(const std::function<void(int)>& buildChild);

}  // namespace verrandor
