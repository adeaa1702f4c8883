#pragma once
// The painted instances present when a paint stroke starts, sorted into an octree of bounding
// spheres so that a new instance is compared with the few whose spheres it may reach. A record
// is kept in the deepest node whose half diagonal its sphere does not exceed.
#include <cstdint>
#include <memory>

#include "host/box3.h"
#include "host/matrix3.h"
#include "paint/painter_source_slot.h"
#include "paint/sphere_set.h"

namespace verrandor {

// One placed instance as the octree holds it.
struct InstanceSphere {
  Matrix3 tm;        // the world transform: the slot's offsetTm times the instance's tm
  Point3 centre;     // the set's boundCentre placed by tm
  float radius = 0;  // scale times the set's boundRadius
  float scale = 0;   // the root mean square of tm's three axis lengths (times 0.333, not 1/3)
  const SphereSet* sphereSet = nullptr;  // the source slot's set; not owned
};

struct InstanceOctreeNode {
  int32_t count = 0;
  std::unique_ptr<InstanceSphere[]> records;  // count records, null when none
  Box3 box;                                   // the node's cube
  float halfDiagonal = 0.0f;
  std::unique_ptr<InstanceOctreeNode[]> children;  // eight (corner order), or null on a leaf
};

// Nodes at this depth stay leaves, as do nodes whose cube has no size, so coincident or
// zero-sized instances, which no division separates, cannot deepen or widen the tree without
// end.
inline constexpr int kMaxInstanceOctreeDepth = 24;

// The record of an instance of the slot's source with the given tm.
InstanceSphere MakeInstanceSphere(const PainterSourceSlot& slot, const Matrix3& instanceTm);

// The cube around every record's sphere: centred on their box, its largest extent as edge.
Box3 InstanceOctreeCube(const InstanceSphere* records, int32_t count);

// Fills the node for the cube from count records, taking ownership of the array (kept by a
// leaf or freed). The root is built at depth 0; a root over many records builds its eight
// subtrees on threads (the same tree). Throws std::bad_alloc when memory runs out;
// the partly built node is then still freed by FreeInstanceOctree.
void BuildInstanceOctree(InstanceOctreeNode& node, const Box3& cube, int32_t count,
                         std::unique_ptr<InstanceSphere[]> records, int depth);

// The octree over count records (taking ownership of the array), from the cube around their
// spheres at depth 0. Null when there are no records, or when memory runs out (error 6 logged).
std::unique_ptr<InstanceOctreeNode> BuildInstanceOctreeRoot(std::unique_ptr<InstanceSphere[]> records,
                                                            int32_t count);

// 1 when a candidate (bounding sphere radius and centre, sphere set, transform and scale)
// overlaps an instance of the subtree, else 0.
int InstanceOctreeHit(const InstanceOctreeNode& node, float radius, const Point3& centre, const SphereSet& set,
                      const Matrix3& tm, float scale);

// Frees the node's records and every child subtree; the node itself stays the caller's.
void FreeInstanceOctree(InstanceOctreeNode& node);

}  // namespace verrandor
