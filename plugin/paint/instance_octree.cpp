#include "paint/instance_octree.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "paint/octant_cube.h"
#include "paint/octant_threads.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

// The point of the box nearest to p.
Point3 NearestPointOfBox(const Box3& box, const Point3& p) {
  return Point3(std::max(box.pmin.x, std::min(p.x, box.pmax.x)), std::max(box.pmin.y, std::min(p.y, box.pmax.y)),
                std::max(box.pmin.z, std::min(p.z, box.pmax.z)));
}

// Whether the record's sphere reaches the cube (touching counts).
bool SphereReachesBox(const InstanceSphere& record, const Box3& box) {
  return (NearestPointOfBox(box, record.centre) - record.centre).LengthSquared() <= record.radius * record.radius;
}

// Whether halving the cube gives smaller cubes: its midpoint lies strictly inside on every
// axis. A cube of no size (instances all at one point), or one so small that float steps
// cannot split it, gives children equal to itself, which would each get every record again.
bool Divisible(const Box3& cube) {
  const Point3 middle = cube.pmin + (cube.pmax - cube.pmin) * 0.5f;  // where the children meet
  for (int axis = 0; axis < 3; ++axis)
    if (!(cube.pmin[axis] < middle[axis] && middle[axis] < cube.pmax[axis])) return false;
  return true;
}

// Copies, in order, of the records whose index a test keeps.
template <class Keep>
std::unique_ptr<InstanceSphere[]> CopyRecords(const InstanceSphere* records, int32_t count, int32_t& kept, Keep keep) {
  kept = 0;
  for (int32_t i = 0; i < count; ++i) kept += keep(i) ? 1 : 0;
  if (kept == 0) return nullptr;
  auto copies = std::make_unique<InstanceSphere[]>(static_cast<std::size_t>(kept));
  int32_t written = 0;
  for (int32_t i = 0; i < count; ++i)
    if (keep(i)) copies[written++] = records[i];
  return copies;
}

}  // namespace

InstanceSphere MakeInstanceSphere(const PainterSourceSlot& slot, const Matrix3& instanceTm) {
  InstanceSphere record;
  record.tm = slot.offsetTm * instanceTm;
  const float axes2 = record.tm.GetRow(0).LengthSquared() + record.tm.GetRow(1).LengthSquared() +
                      record.tm.GetRow(2).LengthSquared();
  record.scale = std::sqrt(axes2 * 0.333f);
  record.centre = slot.sphereSet.boundCentre * record.tm;
  record.radius = record.scale * slot.sphereSet.boundRadius;
  record.sphereSet = &slot.sphereSet;
  return record;
}

Box3 InstanceOctreeCube(const InstanceSphere* records, int32_t count) {
  Box3 bounds;
  for (int32_t i = 0; i < count; ++i) {
    const Point3 reach(records[i].radius, records[i].radius, records[i].radius);
    bounds += records[i].centre - reach;
    bounds += records[i].centre + reach;
  }
  if (bounds.IsEmpty()) return bounds;
  const Point3 extent = bounds.Width();
  Box3 cube;
  cube.MakeCube(bounds.Center(), std::max({extent.x, extent.y, extent.z}));
  return cube;
}

void BuildInstanceOctree(InstanceOctreeNode& node, const Box3& cube, int32_t count,
                         std::unique_ptr<InstanceSphere[]> records, int depth) {
  node.box = cube;
  node.halfDiagonal = ((cube.pmax - cube.pmin) / 2.0f).Length();
  node.count = 0;

  // Few records for the depth, the depth limit, or a cube too small to halve: a leaf holding
  // them all.
  if (count < depth || depth >= kMaxInstanceOctreeDepth || !Divisible(cube)) {
    node.count = count;
    node.records = std::move(records);
    return;
  }

  // Records wider than the node stay in it.
  const InstanceSphere* input = records.get();
  const float halfDiagonal = node.halfDiagonal;
  node.records = CopyRecords(input, count, node.count, [&](int32_t i) { return input[i].radius > halfDiagonal; });
  if (node.count == count) return;

  // The others go to every child cube their sphere reaches: one pass marks the children of
  // each record, then each child takes its records in order.
  const Point3 half = (cube.pmax - cube.pmin) * 0.5f;
  Box3 childCubes[8];
  for (int k = 0; k < 8; ++k) childCubes[k] = OctantCube(cube, half, k);
  std::vector<uint8_t> reached(static_cast<std::size_t>(count), 0);
  for (int32_t i = 0; i < count; ++i) {
    if (input[i].radius > halfDiagonal) continue;
    for (int k = 0; k < 8; ++k)
      if (SphereReachesBox(input[i], childCubes[k])) reached[i] |= static_cast<uint8_t>(1 << k);
  }
  node.children = std::make_unique<InstanceOctreeNode[]>(8);
  const auto buildChild = [&](int k) {
    int32_t childCount = 0;
    auto childRecords = CopyRecords(input, count, childCount, [&](int32_t i) { return (reached[i] >> k) & 1; });
    BuildInstanceOctree(node.children[k], childCubes[k], childCount, std::move(childRecords), depth + 1);
  };
  if (depth == 0 && BuildOctantsOnThreads(count)) {
    RunOctantsOnThreads(buildChild);
    return;
  }
  for (int k = 0; k < 8; ++k) buildChild(k);
}

std::unique_ptr<InstanceOctreeNode> BuildInstanceOctreeRoot(std::unique_ptr<InstanceSphere[]> records,
                                                            int32_t count) {
  if (records == nullptr || count <= 0) return nullptr;
  try {
    auto root = std::make_unique<InstanceOctreeNode>();
    const Box3 cube = InstanceOctreeCube(records.get(), count);
    BuildInstanceOctree(*root, cube, count, std::move(records), 0);
    return root;
  } catch (const std::bad_alloc&) {
    LogError(kErrorOutOfMemory);
    return nullptr;
  }
}

int InstanceOctreeHit(const InstanceOctreeNode& node, float radius, const Point3& centre, const SphereSet& set,
                      const Matrix3& tm, float scale) {
  for (int32_t i = 0; i < node.count; ++i) {
    const InstanceSphere& record = node.records[i];
    const float reach = radius + record.radius;
    if ((record.centre - centre).LengthSquared() < reach * reach && record.sphereSet != nullptr &&
        SphereSetsOverlap(set, tm, scale, *record.sphereSet, record.tm, record.scale))
      return 1;
  }
  if (!node.children) return 0;
  for (int k = 0; k < 8; ++k) {
    const InstanceOctreeNode& child = node.children[k];
    if (radius * radius < (NearestPointOfBox(child.box, centre) - centre).LengthSquared()) continue;
    if (InstanceOctreeHit(child, radius, centre, set, tm, scale)) return 1;
  }
  return 0;
}

void FreeInstanceOctree(InstanceOctreeNode& node) {
  node.children.reset();
  node.records.reset();
  node.count = 0;
}

}  // namespace verrandor
