#include "scatter/collision_octree.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>
#include <thread>

#include "scatter/collision_threads.h"

namespace verrandor {
namespace {

// A child with fewer spheres is built on its parent's thread: starting a thread would cost
// more than the build.
constexpr int kSmallestThreadedBuild = 4096;

// What all node builds of one tree share.
struct OctreeBuild {
  std::atomic<int> buildCounter{0};  // child builds running on their own threads
  int threadLimit = 0;
  float touchSlack = 0.0f;
  // Nodes smaller than this keep all their spheres: their children would be so small that
  // the touch slack would let a sphere into many of them.
  float smallestHalfDiagonal = 0.0f;
  std::atomic<bool> outOfMemory{false};
};

// The build of one child over the spheres that reach its box. The list belongs to the
// parent's build, which waits for the child.
struct ChildBuildTask {
  const CollisionOctreeEntry* list = nullptr;
  int count = 0;
  Box3 box;
  CollisionOctreeNode* child = nullptr;  // in the parent's block of children
  bool threaded = false;  // runs on its own thread and gives its place back when done
  OctreeBuild* build = nullptr;
  int parentDepth = 0;
};

void BuildNode(CollisionOctreeNode& node, const Box3& box, int depth,
               const CollisionOctreeEntry* list, int count, OctreeBuild& build);

// Counts one more child build on its own thread, unless threadLimit of them run already.
bool TakeBuildThread(OctreeBuild& build) {
  if (build.buildCounter.fetch_add(1) + 1 <= build.threadLimit) return true;
  build.buildCounter.fetch_sub(1);
  return false;
}

void BuildOctreeChild(const ChildBuildTask& task) {
  try {
    BuildNode(*task.child, task.box, task.parentDepth + 1, task.list, task.count, *task.build);
  } catch (const std::bad_alloc&) {
    task.build->outOfMemory.store(true, std::memory_order_relaxed);
  }
  if (task.threaded) task.build->buildCounter.fetch_sub(1);
}

// The point where a box splits into its octants.
Point3 Middle(const Box3& box) { return box.pmin + (box.pmax - box.pmin) * 0.5f; }

// Octant i of the box: bit 0 picks the upper half in x, bit 1 in y, bit 2 in z. The halves
// share their middle plane exactly, so the octants tile the box without gaps.
Box3 Octant(const Box3& box, int i) {
  const Point3 middle = Middle(box);
  Box3 octant;
  for (int axis = 0; axis < 3; ++axis) {
    const bool upper = (i >> axis) & 1;
    octant.pmin[axis] = upper ? middle[axis] : box.pmin[axis];
    octant.pmax[axis] = upper ? box.pmax[axis] : middle[axis];
  }
  return octant;
}

// The octants of the box that the sphere reaches, bit i for octant i: the same sums as
// SphereTouchesBox with each octant, from the six gaps to the two halves of each axis.
unsigned OctantsReached(const Point3& centre, float radius, const Box3& box, float slack) {
  const Point3 middle = Middle(box);
  float lower[3], upper[3];
  for (int axis = 0; axis < 3; ++axis) {
    lower[axis] = GapSquared(centre[axis], box.pmin[axis], middle[axis]);
    upper[axis] = GapSquared(centre[axis], middle[axis], box.pmax[axis]);
  }
  const float reach = radius + slack;
  const float reachSquared = reach * reach;
  unsigned reached = 0;
  for (unsigned i = 0; i < 8; ++i) {
    float distanceSquared = i & 1 ? upper[0] : lower[0];
    distanceSquared += i & 2 ? upper[1] : lower[1];
    distanceSquared += i & 4 ? upper[2] : lower[2];
    if (distanceSquared <= reachSquared) reached |= 1u << i;
  }
  return reached;
}

// Splits the node: the spheres it did not keep go to the octants they reach, in their order,
// and each octant becomes a child. Spheres that do not generate remove nothing, so no query
// needs them in a child.
void BuildChildren(CollisionOctreeNode& node, int depth, const CollisionOctreeEntry* leftover,
                   int count, OctreeBuild& build) {
  const Box3& box = node.box;
  auto reached = std::make_unique_for_overwrite<uint8_t[]>(count);
  int sizes[8] = {};
  for (int j = 0; j < count; ++j) {
    const CollisionOctreeEntry& sphere = leftover[j];
    reached[j] = sphere.generates != 0
                     ? OctantsReached(sphere.centre, sphere.radius, box, build.touchSlack)
                     : 0;
    for (int i = 0; i < 8; ++i) sizes[i] += (reached[j] >> i) & 1;
  }
  int starts[8];
  int total = 0;
  for (int i = 0; i < 8; ++i) {
    starts[i] = total;
    total += sizes[i];
  }
  auto lists = std::make_unique_for_overwrite<CollisionOctreeEntry[]>(total);
  int ends[8];
  std::copy(starts, starts + 8, ends);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < 8; ++i)
      if ((reached[j] >> i) & 1) lists[ends[i]++] = leftover[j];
  reached.reset();
  node.children = std::make_unique<CollisionOctreeNode[]>(8);

  // Large children are built on threads of their own while fewer than threadLimit child
  // builds run; the rest here.
  ChildBuildTask tasks[8];
  std::thread threads[8];
  for (int i = 0; i < 8; ++i) {
    tasks[i] = {
        lists.get() + starts[i], sizes[i], Octant(box, i), &node.children[i], false, &build, depth};
    if (sizes[i] >= kSmallestThreadedBuild && TakeBuildThread(build)) {
      tasks[i].threaded = true;
      threads[i] = StartOrRunHere([&task = tasks[i]] { BuildOctreeChild(task); });
    } else {
      BuildOctreeChild(tasks[i]);
    }
  }
  for (auto& thread : threads)
    if (thread.joinable()) thread.join();
}

void BuildNode(CollisionOctreeNode& node, const Box3& box, int depth,
               const CollisionOctreeEntry* list, int count, OctreeBuild& build) {
  node.box = box;
  node.halfDiagonal = ((box.pmax - box.pmin) * 0.5f).Length();

  // Keep the spheres that reach the half-diagonal (the list is sorted, so they are a prefix);
  // a deep node for a short list, the deepest level and the smallest boxes keep them all.
  int kept = count;
  if (depth <= count / 5 && depth < kMaxOctreeDepth &&
      node.halfDiagonal >= build.smallestHalfDiagonal) {
    const float halfDiagonal = node.halfDiagonal;
    const auto reachesHalfDiagonal = [halfDiagonal](const CollisionOctreeEntry& sphere) {
      return sphere.radius >= halfDiagonal;
    };
    kept = static_cast<int>(std::partition_point(list, list + count, reachesHalfDiagonal) - list);
  }
  if (kept > 0) {
    node.items = std::make_unique_for_overwrite<CollisionOctreeEntry[]>(kept);
    std::copy(list, list + kept, node.items.get());
    node.itemCount = kept;
  }
  if (kept < count) BuildChildren(node, depth, list + kept, count - kept, build);
}

// A penetration outside 0 to 1 (or not a number) is held to the nearest end of that range.
float PenetrationFactor(float penetration) {
  return penetration > 0.0f ? (penetration < 1.0f ? penetration : 1.0f) : 0.0f;
}

}  // namespace

std::unique_ptr<CollisionOctree> CollisionOctree::Build(CollisionItem* const* items, int count,
                                                        int threadLimit) {
  // The root cube: centred on the box of all spheres, its side the box's largest extent, and
  // grown by the box itself so that rounding cannot cut a sphere off.
  Box3 bounds;
  for (int i = 0; i < count; ++i) {
    const Point3 reach(items[i]->radius, items[i]->radius, items[i]->radius);
    bounds += items[i]->centre - reach;
    bounds += items[i]->centre + reach;
  }
  if (bounds.IsEmpty()) bounds = Box3(Point3(), Point3());
  const Point3 extent = bounds.pmax - bounds.pmin;
  const float halfSide = std::max({extent.x, extent.y, extent.z}) * 0.5f;
  const Point3 centre = bounds.Center();
  Box3 cube(centre - Point3(halfSide, halfSide, halfSide),
            centre + Point3(halfSide, halfSide, halfSide));
  cube += bounds;

  float largestCoordinate = 0.0f;
  for (int axis = 0; axis < 3; ++axis)
    largestCoordinate =
        std::max({largestCoordinate, std::abs(cube.pmin[axis]), std::abs(cube.pmax[axis])});

  OctreeBuild build;
  build.threadLimit = threadLimit;
  build.touchSlack = std::ldexp(largestCoordinate, -20);  // about 8 float steps
  build.smallestHalfDiagonal = 32.0f * build.touchSlack;
  try {
    auto entries = std::make_unique_for_overwrite<CollisionOctreeEntry[]>(count);
    for (int i = 0; i < count; ++i) {
      const CollisionItem& item = *items[i];
      entries[i] = {item.centre, item.radius, item.penetration, item.generates, items[i]};
    }
    auto tree = std::make_unique<CollisionOctree>();
    tree->touchSlack = build.touchSlack;
    tree->root = std::make_unique<CollisionOctreeNode>();
    BuildNode(*tree->root, cube, 0, entries.get(), count, build);
    if (build.outOfMemory.load()) return nullptr;
    return tree;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int CollisionOctree::Decide(CollisionItem& item) const {
  if (item.removedFlag == nullptr) return 0;
  std::atomic_ref<int32_t> flag(*item.removedFlag);
  // The flag is stored before `decided`, so a thread that sees `decided` reads the flag.
  if (item.decided.load(std::memory_order_acquire) != 0)
    return flag.load(std::memory_order_acquire);
  const int removed = IsRemoved(*root, item);
  flag.store(removed, std::memory_order_release);
  item.decided.store(1, std::memory_order_release);
  return removed;
}

// Searches the subtree for a sphere that removes `a`. A larger sphere is decided only when it
// overlaps `a` far enough to matter; deciding it may recurse, but only into spheres that other
// threads are deciding at the same time (see DecideItems), so the recursion stays shallow.
int CollisionOctree::IsRemoved(const CollisionOctreeNode& node, const CollisionItem& a) const {
  for (int k = 0; k < node.itemCount; ++k) {
    const CollisionOctreeEntry& b = node.items[k];
    if (!(b.radius > a.radius)) break;  // sorted: no later sphere is larger either
    if (b.generates == 0) continue;
    // Each radius shrinks by its penetration, scaled by the smaller sphere's jitter; with no
    // penetration any overlap counts.
    const float u = a.jitter;
    const float reach = (1.0f - u * PenetrationFactor(b.penetration)) * b.radius +
                        (1.0f - u * PenetrationFactor(a.penetration)) * a.radius;
    if (!((b.centre - a.centre).LengthSquared() < reach * reach)) continue;
    if (Decide(*b.item) == 0) return 1;
  }
  // Spheres below this node did not reach its half-diagonal: none is larger than `a` here.
  if (!node.children || !(a.radius < node.halfDiagonal)) return 0;
  // The octants `a` reaches, found from this node's box alone (SphereTouchesBox with each
  // child's box, without reading the children).
  const unsigned reached = OctantsReached(a.centre, a.radius, node.box, touchSlack);
  for (int i = 0; i < 8; ++i)
    if ((reached >> i) & 1 && IsRemoved(node.children[i], a)) return 1;
  return 0;
}

}  // namespace verrandor
