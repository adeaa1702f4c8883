#include "paint/surface_ray_tree.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "engine/target_mesh.h"
#include "host/inode.h"
#include "host/iparamb2.h"
#include "paint/octant_cube.h"
#include "paint/octant_threads.h"
#include "paint/painter_params.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

bool IsFinite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Appends a triangle for every face of the mesh whose corners are vertices of the mesh with
// finite coordinates.
void AddMeshTriangles(SurfaceRayTree& tree, const Mesh& mesh) {
  const auto vertCount = static_cast<DWORD>(mesh.getNumVerts());
  const Point3* verts = mesh.verts();
  const Face* faces = mesh.faces();
  for (int i = 0; i < mesh.getNumFaces(); ++i) {
    const DWORD* v = faces[i].v;
    if (v[0] >= vertCount || v[1] >= vertCount || v[2] >= vertCount) continue;
    const Point3 &a = verts[v[0]], &b = verts[v[1]], &d = verts[v[2]];
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(d)) continue;
    SetupSurfaceTriangle(tree.triangles[tree.triangleCount++], a, b, d);
  }
}

// Along one axis, whether a triangle's extent [low, high] comes within reach of the lower and
// of the upper children's centres: bit 0 lower, bit 1 upper.
unsigned HalvesWithinReach(float low, float high, float lowerCentre, float upperCentre, float reach) {
  unsigned halves = 0;
  if (low <= lowerCentre + reach && high >= lowerCentre - reach) halves |= 1;
  if (low <= upperCentre + reach && high >= upperCentre - reach) halves |= 2;
  return halves;
}

// A quick test before the exact one: the children whose sphere the triangle's box may reach
// (bit k for child k). A sphere reaches only boxes that overlap its own box; the slack, far
// above float rounding at the coordinates' size, leaves every near case to the exact test.
unsigned ChildrenWithinReach(const SurfaceTriangle& t, const Point3& lowerCentre, const Point3& upperCentre,
                             float reach) {
  const unsigned x = HalvesWithinReach(std::min({t.a.x, t.b.x, t.d.x}), std::max({t.a.x, t.b.x, t.d.x}),
                                       lowerCentre.x, upperCentre.x, reach);
  const unsigned y = HalvesWithinReach(std::min({t.a.y, t.b.y, t.d.y}), std::max({t.a.y, t.b.y, t.d.y}),
                                       lowerCentre.y, upperCentre.y, reach);
  const unsigned z = HalvesWithinReach(std::min({t.a.z, t.b.z, t.d.z}), std::max({t.a.z, t.b.z, t.d.z}),
                                       lowerCentre.z, upperCentre.z, reach);
  unsigned children = 0;
  for (unsigned k = 0; k < 8; ++k)
    if ((x >> (k & 1) & 1) && (y >> ((k >> 1) & 1) & 1) && (z >> ((k >> 2) & 1) & 1)) children |= 1u << k;
  return children;
}

// What building the children of a node shares.
struct ChildWork {
  const Box3* childCubes;  // eight
  float childRadius;
  const SurfaceTriangle* const* list;  // the parent's triangles
  int32_t count;
  const uint8_t* mayReach;  // per triangle, the children its box may reach
  int depth;                // the parent's
};

// Child k: the parent's triangles that its sphere touches, in order, then its subtree.
void BuildChildNode(SurfaceTreeNode& child, const ChildWork& work, int k) {
  const Point3 childCentre = work.childCubes[k].Center();
  std::vector<const SurfaceTriangle*> childList;
  for (int32_t i = 0; i < work.count; ++i)
    if ((work.mayReach[i] >> k & 1) && SphereTouchesTriangle(*work.list[i], childCentre, work.childRadius))
      childList.push_back(work.list[i]);
  BuildSurfaceTreeNode(child, work.childCubes[k], childList.data(), static_cast<int32_t>(childList.size()),
                       work.depth + 1);
}

// Casts into a node with the ray's squared direction length worked out once.
void CastIntoNode(const SurfaceTreeNode& node, const Ray& ray, float direction2, float& t, Point3& normal) {
  // The node is skipped when the ray's line passes outside its sphere.
  const Point3 toCentre = node.centre - ray.p;
  const float along = (toCentre % ray.dir) / direction2;
  if ((toCentre - ray.dir * along).LengthSquared() > node.radius2) return;

  if (node.children) {
    for (int k = 0; k < 8; ++k) CastIntoNode(node.children[k], ray, direction2, t, normal);
    return;
  }
  for (int32_t i = 0; i < node.count; ++i) {
    const SurfaceTriangle& triangle = *node.triangles[i];
    // A ray parallel to the plane gets an infinite or undefined distance and fails the test.
    const float u = (triangle.plane - (ray.p % triangle.normal)) / (ray.dir % triangle.normal);
    if (!(u > 0.0f && u < t)) continue;
    if (PointInsideTriangle(triangle, ray.p + ray.dir * u)) {
      t = u;
      normal = triangle.normal;
    }
  }
}

}  // namespace

int BuildSurfaceRayTree(SurfaceRayTree& tree, IParamBlock2* pblock) {
  FreeSurfaceRayTree(tree);
  try {
    std::vector<Mesh> meshes;
    for (int i = 0; pblock != nullptr && i < kPainterTableSize; ++i) {
      INode* node = nullptr;
      Interval valid = FOREVER;
      pblock->GetValue(kPainterSurfaces, 0, node, valid, i);
      if (node == nullptr) continue;
      meshes.emplace_back();
      if (!BuildWorldMesh(node, 0, meshes.back())) meshes.pop_back();
    }
    return BuildSurfaceRayTree(tree, meshes);
  } catch (const std::bad_alloc&) {
    FreeSurfaceRayTree(tree);
    LogError(kErrorOutOfMemory);
    return 0;
  }
}

int BuildSurfaceRayTree(SurfaceRayTree& tree, std::span<const Mesh> worldMeshes) {
  FreeSurfaceRayTree(tree);
  try {
    std::size_t faceCount = 0;
    for (const Mesh& mesh : worldMeshes) faceCount += static_cast<std::size_t>(mesh.getNumFaces());
    // The counts are int32.
    if (faceCount > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
    tree.triangles = std::make_unique<SurfaceTriangle[]>(faceCount);
    for (const Mesh& mesh : worldMeshes) AddMeshTriangles(tree, mesh);

    FitCubeBounds(tree);
    std::vector<const SurfaceTriangle*> all(static_cast<std::size_t>(tree.triangleCount));
    for (int32_t i = 0; i < tree.triangleCount; ++i) all[i] = &tree.triangles[i];
    tree.root = std::make_unique<SurfaceTreeNode>();
    BuildSurfaceTreeNode(*tree.root, tree.box, all.data(), tree.triangleCount, 0);
    return 1;
  } catch (const std::bad_alloc&) {
    FreeSurfaceRayTree(tree);
    LogError(kErrorOutOfMemory);
    return 0;
  }
}

void FitCubeBounds(SurfaceRayTree& tree) {
  Box3 bounds;
  for (int32_t i = 0; i < tree.triangleCount; ++i) {
    bounds += tree.triangles[i].a;
    bounds += tree.triangles[i].b;
    bounds += tree.triangles[i].d;
  }
  tree.box = bounds;
  if (bounds.IsEmpty()) return;
  const Point3 extent = bounds.Width();
  tree.box.MakeCube(bounds.Center(), std::max({extent.x, extent.y, extent.z}));
}

void BuildSurfaceTreeNode(SurfaceTreeNode& node, const Box3& cube, const SurfaceTriangle* const* list,
                          int32_t count, int depth) {
  node.centre = cube.Center();
  const Point3 half = cube.Width() * 0.5f;
  const float r = std::sqrt(3.0f) * half.x;
  node.radius2 = r * r;

  // Sparse nodes and cubes within a unit-wide sphere stay leaves.
  if (!(count > depth && r > 1.0f)) {
    node.count = count;
    if (count > 0) {
      node.triangles.reset(new const SurfaceTriangle*[static_cast<std::size_t>(count)]);
      std::copy_n(list, count, node.triangles.get());
    }
    return;
  }

  // Which children each triangle may reach, from its box; the exact test then decides.
  Box3 childCubes[8];
  for (int k = 0; k < 8; ++k) childCubes[k] = OctantCube(cube, half, k);
  const Point3 lowerCentre = childCubes[0].Center(), upperCentre = childCubes[7].Center();
  const float childRadius = r * 0.5f;
  const float size = std::max({std::fabs(upperCentre.x), std::fabs(upperCentre.y), std::fabs(upperCentre.z),
                               std::fabs(lowerCentre.x), std::fabs(lowerCentre.y), std::fabs(lowerCentre.z)});
  const float reach = childRadius + 1e-4f * (childRadius + size);
  std::vector<uint8_t> mayReach(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    mayReach[i] = static_cast<uint8_t>(ChildrenWithinReach(*list[i], lowerCentre, upperCentre, reach));

  node.children = std::make_unique<SurfaceTreeNode[]>(8);
  const ChildWork work{childCubes, childRadius, list, count, mayReach.data(), depth};
  const auto buildChild = [&node, &work](int k) { BuildChildNode(node.children[k], work, k); };
  if (depth == 0 && BuildOctantsOnThreads(count)) {
    RunOctantsOnThreads(buildChild);
    return;
  }
  for (int k = 0; k < 8; ++k) buildChild(k);
}

void CastSurfaceRay(const SurfaceTreeNode* node, const Ray& ray, float& t, Point3& normal) {
  const float direction2 = ray.dir % ray.dir;
  // A ray without a direction (or with one that is not a number) hits nothing.
  if (node == nullptr || !(direction2 > 0.0f)) return;
  CastIntoNode(*node, ray, direction2, t, normal);
}

void FreeSurfaceRayTree(SurfaceRayTree& tree) {
  tree.root.reset();
  tree.triangles.reset();
  tree.triangleCount = 0;
}

}  // namespace verrandor
