#pragma once
// The octree of spheres that one collision resolution searches. Every sphere is kept at the
// highest node whose half-diagonal it reaches, so a query meets only spheres that can be larger
// than the queried one and skips every subtree whose spheres are all smaller.
#include <cstdint>
#include <memory>

#include "host/box3.h"
#include "scatter/collision_set.h"

namespace verrandor {

// Deepest level of the tree. Clustered tiny or zero-radius spheres would otherwise split the
// same list again and again; a node at this depth keeps all its spheres, which only makes
// queries in it slower. (Nodes stop splitting earlier when their box comes down to a few
// float steps of the scene's coordinates.)
inline constexpr int kMaxOctreeDepth = 24;

// A sphere as the tree stores it: the values a search reads, beside the item they come from,
// so that searches and splits read lists in order instead of chasing item pointers.
struct CollisionOctreeEntry {
  Point3 centre;
  float radius = 0.0f;
  float penetration = 0.0f;
  int32_t generates = 0;
  CollisionItem* item = nullptr;
};

struct CollisionOctreeNode {
  float halfDiagonal = 0.0f;  // half the length of the box's diagonal
  Box3 box;                   // a cube; each child is an octant of its parent
  int32_t itemCount = 0;      // spheres kept here: a prefix of the radius-sorted list
  std::unique_ptr<CollisionOctreeEntry[]> items;
  // Null for a leaf, else the eight octants in one block (a child may hold no sphere).
  std::unique_ptr<CollisionOctreeNode[]> children;
};

class CollisionOctree {
 public:
  // Builds the tree over items sorted by radius, largest first, on the calling thread and on
  // up to threadLimit further threads at once. Returns null when memory runs out.
  static std::unique_ptr<CollisionOctree> Build(CollisionItem* const* items, int count,
                                                int threadLimit);

  // Settles the item's removed flag (if it has one) and answers it: 1 when a strictly
  // larger, generating, surviving sphere overlaps it by more than allowed. Safe to call from
  // several threads at once; all compute the same answer.
  int Decide(CollisionItem& item) const;

  const CollisionOctreeNode& Root() const { return *root; }

 private:
  int IsRemoved(const CollisionOctreeNode& node, const CollisionItem& item) const;

  std::unique_ptr<CollisionOctreeNode> root;
  // Extra reach of every box test, a few float steps at the scene's largest coordinate, so
  // that rounding never hides an overlapping sphere from a query.
  float touchSlack = 0.0f;
};

// The distance from c to the interval [low, high], squared.
inline float GapSquared(float c, float low, float high) {
  const float gap = c < low ? low - c : (c > high ? c - high : 0.0f);
  return gap * gap;
}

// Whether the sphere (centre, radius + slack) reaches the box.
inline bool SphereTouchesBox(const Point3& centre, float radius, const Box3& box, float slack) {
  float distanceSquared = GapSquared(centre.x, box.pmin.x, box.pmax.x);
  distanceSquared += GapSquared(centre.y, box.pmin.y, box.pmax.y);
  distanceSquared += GapSquared(centre.z, box.pmin.z, box.pmax.z);
  const float reach = radius + slack;
  return distanceSquared <= reach * reach;
}

}  // namespace verrandor
