#pragma once
// The paint tool's surfaces as one set of world-space triangles under an octree of bounding
// spheres, so a brush ray finds the nearest surface point among few triangles. Built when the
// paint mode starts, from the surfaces as they are then, and freed when it ends.
#include <cstdint>
#include <memory>
#include <span>

#include "host/box3.h"
#include "host/mesh.h"
#include "paint/surface_triangle.h"

class IParamBlock2;

namespace verrandor {

struct SurfaceTreeNode {
  Point3 centre;        // centre of the node's cube
  float radius2 = 0.0f;  // squared radius of the sphere around the cube
  // Leaves: the triangles that reach the node's sphere (null when none).
  int32_t count = 0;
  std::unique_ptr<const SurfaceTriangle*[]> triangles;
  // Eight children (in the order of the cube's corners), or null on a leaf.
  std::unique_ptr<SurfaceTreeNode[]> children;
};

struct SurfaceRayTree {
  int32_t triangleCount = 0;
  std::unique_ptr<SurfaceTriangle[]> triangles;  // one allocation; the nodes point into it
  Box3 box;                                      // the cube around every corner
  std::unique_ptr<SurfaceTreeNode> root;         // null before a build
};

// Fills the tree from the painter's surface table ("Scatter_Surface"), each surface at time 0
// in world space (hidden nodes too; objects that do not become meshes add nothing). Answers 0,
// with error 6 logged and the tree empty, when memory runs out.
int BuildSurfaceRayTree(SurfaceRayTree& tree, IParamBlock2* pblock);
// The same from world-space meshes, in order, faces in mesh order. Faces with a corner that is
// not a finite number are left out.
int BuildSurfaceRayTree(SurfaceRayTree& tree, std::span<const Mesh> worldMeshes);

// The tree's box: the cube around the corners' bounds, centred on them, with the bounds'
// largest extent as its edge; an empty box when there are no triangles.
void FitCubeBounds(SurfaceRayTree& tree);

// Fills a node for the given cube from the triangles that reach it, dividing it into eight
// while it holds more triangles than its depth and its sphere is wider than 1 unit. A root
// over many triangles builds its eight subtrees on threads (the same tree).
void BuildSurfaceTreeNode(SurfaceTreeNode& node, const Box3& cube, const SurfaceTriangle* const* list,
                          int32_t count, int depth);

// Lowers t to the distance along the ray (in units of its direction) of the nearest triangle
// of the subtree the ray hits beyond its origin and closer than t, and sets normal to that
// triangle's normal. Back faces count. Start with t = 1e30: t unchanged means no hit.
void CastSurfaceRay(const SurfaceTreeNode* node, const Ray& ray, float& t, Point3& normal);

// Frees the triangles and every node; the tree is then as before a build.
void FreeSurfaceRayTree(SurfaceRayTree& tree);

// The distance that CastSurfaceRay starts from and answers when nothing is hit.
inline constexpr float kNoSurfaceHit = 1e30f;

}  // namespace verrandor
