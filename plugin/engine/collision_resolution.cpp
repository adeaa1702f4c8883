#include "engine/collision_resolution.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "engine/collision_threads.h"
#include "host/rand_generator.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

constexpr float kLargestCoordinate = 1e18f;
// Resolution takes one thread per this many items, up to one per processor.
constexpr int kItemsPerThread = 4096;

bool IsUsable(const CollisionItem* item) {
  if (item == nullptr) return false;
  const Point3& c = item->centre;
  // Written so that a NaN fails every test.
  return std::abs(c.x) <= kLargestCoordinate && std::abs(c.y) <= kLargestCoordinate &&
         std::abs(c.z) <= kLargestCoordinate && item->radius >= 0.0f &&
         item->radius <= kLargestCoordinate;
}

struct JitterTask {
  CollisionItem* const* items;
  int itemCount;
  int threadCount;
  int threadIndex;
};

// Task k takes the k-th of threadCount contiguous slices, so that no two threads write
// neighbouring items.
void CollisionJitterThread(const JitterTask& task) {
  const auto first =
      static_cast<int>(int64_t{task.itemCount} * task.threadIndex / task.threadCount);
  const auto end =
      static_cast<int>(int64_t{task.itemCount} * (task.threadIndex + 1) / task.threadCount);
  RandGenerator random;
  for (int i = first; i < end; ++i) {
    CollisionItem& item = *task.items[i];
    // The seed is the bit pattern of (z * 0.2345 + y * 0.1234) + x, in single precision and
    // in that order.
    float position = item.centre.z * 0.2345f;
    position += item.centre.y * 0.1234f;
    position += item.centre.x;
    random.srand(std::bit_cast<int32_t>(position));
    random.rand();
    const float u = random.Rand01();
    item.jitter = u;
    item.radius *= 1.0f + 0.01f * u;
    item.decided.store(0, std::memory_order_relaxed);
  }
}

}  // namespace

int MoveUsableItemsFirst(CollisionItem** items, int count) {
  return static_cast<int>(std::partition(items, items + count, IsUsable) - items);
}

void JitterItems(CollisionItem* const* items, int count, int threadCount) {
  std::array<JitterTask, kMaxCollisionThreads> tasks;
  threadCount = std::clamp(threadCount, 1, kMaxCollisionThreads);
  for (int k = 0; k < threadCount; ++k) tasks[k] = {items, count, threadCount, k};
  RunCollisionTasks(std::span<const JitterTask>(tasks.data(), threadCount), CollisionJitterThread);
}

void CollisionSet::Resolve() {
  if (itemCount < 2 || items == nullptr) return;
  const int usable = MoveUsableItemsFirst(items, itemCount);
  if (usable < 2) return;
  // A small set is resolved on fewer threads: starting one costs more than its share.
  const int threadCount = std::clamp(usable / kItemsPerThread, 1, CollisionThreadCount());

  JitterItems(items, usable, threadCount);
  // The whole grid is built before any decision is made.
  std::unique_ptr<CollisionGrid> grid = CollisionGrid::Build(items, usable, threadCount);
  if (grid == nullptr) {
    LogError(kErrorOutOfMemory);  // nothing is removed
    return;
  }
  grid->DecideAll(threadCount);
}

}  // namespace verrandor
