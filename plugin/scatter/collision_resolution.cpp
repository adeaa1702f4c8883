#include "scatter/collision_resolution.h"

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

#include "host/rand_generator.h"
#include "scatter/collision_threads.h"
#include "scatter/plugin_log.h"

namespace verrandor {
namespace {

constexpr float kLargestCoordinate = 1e18f;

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

struct DecisionTask {
  const CollisionGrid* grid;
  CollisionItem* const* items;
  const int32_t* order;  // the items' places, largest radius first
  int itemCount;
  std::atomic<int>* nextItem;
};

// The threads claim runs of kDecisionRun items in order of radius. Every item before the last
// claim is then decided, being decided, or waiting in a claimed run, so a decision that has to
// settle a larger, undecided item first only ever recurses into claimed items: the recursion
// stays within threads * kDecisionRun levels. A thread asks for the items of its run and the
// cells of their queries before it decides them, so that the reads overlap.
constexpr int kDecisionRun = 64;

void CollisionDecisionThread(const DecisionTask& task) {
  for (;;) {
    const int first = task.nextItem->fetch_add(kDecisionRun, std::memory_order_relaxed);
    if (first >= task.itemCount) return;
    const int end = std::min(first + kDecisionRun, task.itemCount);
    CollisionItem* const* items = task.items;
    const int32_t* order = task.order;
    for (int i = first; i < end; ++i) __builtin_prefetch(items[order[i]]);
    for (int i = first; i < end; ++i)
      task.grid->PrefetchQuery(*items[order[i]], CollisionGrid::QueryStage::kCells);
    for (int i = first; i < end; ++i)
      task.grid->PrefetchQuery(*items[order[i]], CollisionGrid::QueryStage::kSpheres);
    for (int i = first; i < end; ++i) task.grid->Decide(order[i]);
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

std::unique_ptr<int32_t[]> OrderByRadius(CollisionItem* const* items, int count, int threadCount) {
  // Each item's key is its radius's bits above its place: radii are not negative, so their
  // bits order as they do, and the place keeps equal radii in order. The keys are sorted a
  // slice per thread, then the sorted runs are merged pairwise, also on threads.
  std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[count]);
  std::unique_ptr<uint64_t[]> merged(new (std::nothrow) uint64_t[count]);
  std::unique_ptr<int32_t[]> order(new (std::nothrow) int32_t[count]);
  if (keys == nullptr || merged == nullptr || order == nullptr) return nullptr;
  const int runs = std::clamp(threadCount, 1, kMaxCollisionThreads);
  std::vector<int> runStarts(runs + 1);
  for (int k = 0; k <= runs; ++k) runStarts[k] = static_cast<int>(int64_t{count} * k / runs);
  struct Run {
    int first, middle, end;
  };
  std::vector<Run> tasks(runs);
  for (int k = 0; k < runs; ++k) tasks[k] = {runStarts[k], runStarts[k + 1], runStarts[k + 1]};
  RunCollisionTasks(std::span<const Run>(tasks), [&](const Run& run) {
    for (int i = run.first; i < run.end; ++i) {
      // + 0 turns a radius of -0 into +0, whose bits order with the rest.
      const uint32_t radiusBits = std::bit_cast<uint32_t>(items[i]->radius + 0.0f);
      keys[i] = uint64_t{radiusBits} << 32 | static_cast<uint32_t>(i);
    }
    std::sort(keys.get() + run.first, keys.get() + run.end, std::greater<>());
  });
  for (int width = 1; width < runs; width *= 2) {
    tasks.clear();
    for (int k = 0; k < runs; k += 2 * width)
      tasks.push_back({runStarts[k], runStarts[std::min(k + width, runs)],
                       runStarts[std::min(k + 2 * width, runs)]});
    RunCollisionTasks(std::span<const Run>(tasks), [&](const Run& run) {
      std::merge(keys.get() + run.first, keys.get() + run.middle, keys.get() + run.middle,
                 keys.get() + run.end, merged.get() + run.first, std::greater<>());
    });
    std::swap(keys, merged);
  }
  for (int i = 0; i < count; ++i) order[i] = static_cast<int32_t>(static_cast<uint32_t>(keys[i]));
  return order;
}

void DecideItems(const CollisionGrid& grid, CollisionItem* const* items, const int32_t* order,
                 int count, int threadCount) {
  std::array<DecisionTask, kMaxCollisionThreads> tasks;
  std::atomic<int> nextItem{0};
  threadCount = std::clamp(threadCount, 1, kMaxCollisionThreads);
  for (int k = 0; k < threadCount; ++k) tasks[k] = {&grid, items, order, count, &nextItem};
  RunCollisionTasks(std::span<const DecisionTask>(tasks.data(), threadCount),
                    CollisionDecisionThread);
}

void CollisionSet::Resolve() {
  if (itemCount < 2 || items == nullptr) return;
  const int usable = MoveUsableItemsFirst(items, itemCount);
  if (usable < 2) return;
  const int threadCount = std::min(CollisionThreadCount(), usable);

  JitterItems(items, usable, threadCount);
  // The order of decisions, largest first, then the grid, whole before any decision is made.
  std::unique_ptr<int32_t[]> order = OrderByRadius(items, usable, threadCount);
  std::unique_ptr<CollisionGrid> grid;
  if (order != nullptr) grid = CollisionGrid::Build(items, usable, threadCount);
  if (grid == nullptr) {
    LogError(kErrorOutOfMemory);  // nothing is removed
    return;
  }
  DecideItems(*grid, items, order.get(), usable, threadCount);
}

}  // namespace verrandor
