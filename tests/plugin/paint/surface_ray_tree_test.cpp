// The paint tool's surface ray tree: one triangle's ray casts and sphere tests, the tree's
// answers against a cast over every triangle, and the tree built from a painter's surfaces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "host/camera.h"
#include "host/rand_generator.h"
#include "paint/surface_ray_tree.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

// Counts are set before any vertex or face is written, because the setters address entries by
// index. Face corners are copied unchecked, so a test can hand the builder an index beyond the
// vertices.
Mesh MeshOf(const std::vector<Point3>& verts, const std::vector<std::array<DWORD, 3>>& faces) {
  Mesh mesh;
  mesh.setNumVerts(static_cast<int>(verts.size()));
  for (std::size_t i = 0; i < verts.size(); ++i) mesh.setVert(static_cast<int>(i), verts[i]);
  mesh.setNumFaces(static_cast<int>(faces.size()));
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (int c = 0; c < 3; ++c) mesh.faces()[i].v[c] = faces[i][c];
  return mesh;
}

// The triangle (0,0,0), (2,0,0), (0,2,0), facing +z.
Mesh OneTriangle() { return MeshOf({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 1, 2}}); }

// The distance starts at kNoSurfaceHit and goes into the cast as the limit to beat. A miss leaves
// it untouched, which is why the exact float comparison in Missed() holds.
struct Hit {
  float t = kNoSurfaceHit;
  Point3 normal;
  bool Missed() const { return t == kNoSurfaceHit; }
};

// hit.t serves as both input and output: the farthest distance that still counts on the way in,
// the hit's distance on the way out. The root may be null, for a tree that was freed or never
// built.
Hit Cast(const SurfaceRayTree& tree, const Point3& origin, const Point3& direction) {
  Hit hit;
  CastSurfaceRay(tree.root.get(), Ray{origin, direction}, hit.t, hit.normal);
  return hit;
}

TEST(SurfaceRayTree, RaysOnOneTriangle) {
  SurfaceRayTree tree;
  const Mesh mesh = OneTriangle();
  // The span views the single local mesh in place. The builder reports success as 1, even where it
  // finds no triangles.
  ASSERT_EQ(BuildSurfaceRayTree(tree, std::span<const Mesh>(&mesh, 1)), 1);
  ASSERT_EQ(tree.triangleCount, 1);

  struct Case {
    const char* name;
    Point3 origin, direction;
    float t;  // kNoSurfaceHit for a miss
  };
  // Distances count in lengths of the direction, which need not be a unit vector: from z = 4 along
  // (0, 0, -2) the plane is reached at 4 / 2 = 2. The slanted ray arrives at (-1 + 1.5, 0.5, 1 -
  // 1) = (0.5, 0.5, 0) with t = 1. The border case hits (1, 1), which lies on x + y = 2 and counts
  // as inside, while a start on the surface would give t = 0 and counts as a miss.
  const Case cases[] = {
      {"from above", {0.5f, 0.5f, 4}, {0, 0, -2}, 2.0f},
      {"from below: the back face counts", {0.5f, 0.5f, -3}, {0, 0, 1}, 3.0f},
      {"slanted", {-1, 0.5f, 1}, {1.5f, 0, -1}, 1.0f},
      {"on a border", {1, 1, 1}, {0, 0, -1}, 1.0f},
      {"parallel to the plane", {-1, 0.5f, 0}, {1, 0, 0}, kNoSurfaceHit},
      {"parallel above it", {-1, 0.5f, 1}, {1, 0, 0}, kNoSurfaceHit},
      {"outside the triangle", {1.5f, 1.5f, 1}, {0, 0, -1}, kNoSurfaceHit},
      {"pointing away", {0.5f, 0.5f, 1}, {0, 0, 1}, kNoSurfaceHit},
      {"starting on the surface", {0.5f, 0.5f, 0}, {0, 0, -1}, kNoSurfaceHit},
      {"without a direction", {0.5f, 0.5f, 1}, {0, 0, 0}, kNoSurfaceHit},
  };
  for (const Case& c : cases) {
    const Hit hit = Cast(tree, c.origin, c.direction);
    EXPECT_FLOAT_EQ(hit.t, c.t) << c.name;
    if (!hit.Missed()) {
      EXPECT_EQ(hit.normal, Point3(0, 0, 1)) << c.name << ": the face's own normal";
    }
  }

  // This ray meets the triangle at t = 2, as in the first case, but the limit handed in is 1.5, so
  // the cast must leave it as it was.
  Hit nearer;
  nearer.t = 1.5f;
  CastSurfaceRay(tree.root.get(), Ray{{0.5f, 0.5f, 4}, {0, 0, -2}}, nearer.t, nearer.normal);
  EXPECT_FLOAT_EQ(nearer.t, 1.5f) << "a hit beyond the given distance does not count";
}

TEST(SurfaceRayTree, TriangleRecordAndProjectionAxes) {
  SurfaceTriangle triangle;
  SetupSurfaceTriangle(triangle, Point3(1, 0, 0), Point3(3, 0, 0), Point3(1, 2, 0));
  EXPECT_EQ(triangle.normal, Point3(0, 0, 1));
  // The triangle lies in z = 0, so its plane passes through the origin and the offset is 0.
  EXPECT_FLOAT_EQ(triangle.plane, 0.0f);
  // e1 = (2, 0), e2 = (0, 2) on x, y: k = 1/4.
  EXPECT_FLOAT_EQ(triangle.e1Axis0, 0.5f);
  // k is one over the projected cross product, 1 / (2 * 2 - 0 * 0). Each edge component is stored
  // multiplied by it, so a 2 becomes 0.5 and a 0 stays 0.
  EXPECT_FLOAT_EQ(triangle.e1Axis1, 0.0f);
  EXPECT_FLOAT_EQ(triangle.e2Axis0, 0.0f);
  EXPECT_FLOAT_EQ(triangle.e2Axis1, 0.5f);

  // The axes follow the normal's largest component; a tie with z does not choose z.
  struct Case {
    Point3 a, b, d;
    int axis0, axis1;
  };
  // The unnormalised normal of the first case is (-0.2, -0.3, 1), so z is dropped and x, y remain.
  // The ties have normals (1, 0, 1) and (0, -1, -1): there x or y is dropped instead of z, leaving
  // the axes 1, 2 or 2, 0.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0.2f}, {0, 1, 0.3f}, 0, 1},  // mostly z
      {{0, 0, 0}, {0, 1, 0.1f}, {0.2f, 0, 1}, 1, 2},  // mostly x
      {{0, 0, 0}, {0, 0.1f, 1}, {1, 0.2f, 0}, 2, 0},  // mostly y
      {{0, 0, 0}, {1, 0, -1}, {0, 1, 0}, 1, 2},       // |x| = |z| > |y|
      {{0, 0, 0}, {0, 1, -1}, {1, 0, 0}, 2, 0},       // |y| = |z| > |x|
  };
  for (const Case& c : cases) {
    // One record is reused for all the cases, so the setup has to overwrite everything a previous
    // triangle left in it.
    SetupSurfaceTriangle(triangle, c.a, c.b, c.d);
    EXPECT_EQ(triangle.axis0, c.axis0) << triangle.normal.x << " " << triangle.normal.y << " " << triangle.normal.z;
    EXPECT_EQ(triangle.axis1, c.axis1);
    // Whatever the axes, the corners are inside and a point beyond an edge is not.
    for (const Point3& corner : {c.a, c.b, c.d}) EXPECT_TRUE(PointInsideTriangle(triangle, corner));
    // The point continues the edge from a to b by a tenth of its length past b, so it stays in the
    // triangle's plane and only the edge test can reject it.
    EXPECT_FALSE(PointInsideTriangle(triangle, c.b + (c.b - c.a) * 0.1f));
  }
}

TEST(SurfaceRayTree, SphereTouchesTriangle) {
  SurfaceTriangle triangle;
  SetupSurfaceTriangle(triangle, Point3(0, 0, 0), Point3(2, 0, 0), Point3(0, 2, 0));
  struct Case {
    const char* name;
    Point3 centre;
    float radius;
    int touches;
  };
  // Reaching the plane exactly above or below the inside counts as touching, but reaching an edge
  // exactly does not. Off the corner, the distance in the plane is sqrt(0.09 + 0.16) = 0.5 and the
  // height 1.2, so the corner is 1.3 away, between the radii 1.29 and 1.31. The point (1.5, 1.5)
  // is 1 / sqrt(2), about 0.71, from the long edge.
  const Case cases[] = {
      {"above the inside, at the plane distance", {0.5f, 0.5f, 1}, 1.0f, 1},
      {"below the inside, at the plane distance", {0.5f, 0.5f, -1}, 1.0f, 1},
      {"just short of the plane", {0.5f, 0.5f, 1}, 0.999f, 0},
      {"beside an edge, reaching past it", {1, -0.5f, 0}, 0.6f, 1},
      {"beside an edge, exactly touching it", {1, -0.5f, 0}, 0.5f, 0},
      {"beside an edge, short of it", {1, -0.5f, 0}, 0.4f, 0},
      {"off a corner, in the plane and above", {-0.3f, -0.4f, 1.2f}, 1.31f, 1},
      {"off a corner, out of reach", {-0.3f, -0.4f, 1.2f}, 1.29f, 0},
      {"beside the long edge", {1.5f, 1.5f, 0}, 0.8f, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SphereTouchesTriangle(triangle, c.centre, c.radius), c.touches) << c.name;
}

TEST(SurfaceRayTree, WithoutTrianglesEveryRayMisses) {
  SurfaceRayTree tree;
  // An empty span is a successful build: the tree still gets a root, over an empty box, and casts
  // have to cope with that.
  ASSERT_EQ(BuildSurfaceRayTree(tree, std::span<const Mesh>()), 1);
  EXPECT_EQ(tree.triangleCount, 0);
  EXPECT_TRUE(tree.box.IsEmpty());
  ASSERT_NE(tree.root, nullptr);
  for (const Point3& origin : {Point3(0, 0, 0), Point3(0, 0, 10), Point3(-5, 3, 1)})
    EXPECT_TRUE(Cast(tree, origin, Point3(0.1f, 0.2f, -1)).Missed());

  SurfaceRayTree never;
  EXPECT_TRUE(Cast(never, Point3(), Point3(0, 0, -1)).Missed()) << "an unbuilt tree";
}

TEST(SurfaceRayTree, FacesThatCannotBeTrianglesAreLeftOut) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Only the first face is usable. The second uses the infinite vertex 3, the third the NaN vertex
  // 4, and the fourth names vertex 7 of a mesh with five.
  const Mesh mesh = MeshOf({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {inf, 0, 0}, {0, nan, 5}},
                           {{0, 1, 2}, {0, 3, 2}, {4, 1, 0}, {0, 1, 7}});
  SurfaceRayTree tree;
  ASSERT_EQ(BuildSurfaceRayTree(tree, std::span<const Mesh>(&mesh, 1)), 1);
  EXPECT_EQ(tree.triangleCount, 1) << "corners not finite, or not vertices of the mesh";
  // The box comes from the kept triangle alone, so the infinite vertex does not stretch it. In x
  // and y it spans 0 to 2 exactly, while in z, where the triangle is flat, it reaches 1 to either
  // side.
  EXPECT_EQ(tree.box.Min(), Point3(0, 0, -1));
  EXPECT_EQ(tree.box.Max(), Point3(2, 2, 1));
  EXPECT_FLOAT_EQ(Cast(tree, Point3(0.5f, 0.5f, 3), Point3(0, 0, -1)).t, 3.0f);
}

// A wavy grid of small triangles, big enough to be divided many times.
Mesh WavyGrid(int cells, float size) {
  std::vector<Point3> verts;
  std::vector<std::array<DWORD, 3>> faces;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      const float x = size * i / cells, y = size * j / cells;
      verts.push_back({x, y, 3.0f * std::sin(x * 0.3f) * std::cos(y * 0.2f)});
    }
  // Each row holds cells + 1 vertices, one more than it has cells, so a step in j skips cells + 1
  // entries.
  const auto at = [cells](int i, int j) { return static_cast<DWORD>(i + (cells + 1) * j); };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // The two triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1), and both run
      // counter-clockwise seen from above, so their normals point up.
      faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return MeshOf(verts, faces);
}

// Both grids are divided many times; the larger one's subtrees are built on threads.
TEST(SurfaceRayTree, TheTreeFindsWhatACastOverEveryTriangleFinds) {
  // The cells are 1.25 wide in both grids. They give 2 * 40 * 40 = 3200 and 2 * 160 * 160 = 51200
  // triangles.
  for (const auto& [cells, size] : {std::pair{40, 50.0f}, std::pair{160, 200.0f}}) {
    const Mesh grid = WavyGrid(cells, size);
    SurfaceRayTree tree;
    ASSERT_EQ(BuildSurfaceRayTree(tree, std::span<const Mesh>(&grid, 1)), 1);
    ASSERT_EQ(tree.triangleCount, 2 * cells * cells);
    ASSERT_NE(tree.root->children, nullptr) << "the tree is divided";

    // One leaf over all triangles answers as the whole set does.
    SurfaceTreeNode flat;
    // These pointers refer to the records the tree owns, so the tree has to outlive the flat node.
    std::vector<const SurfaceTriangle*> all;
    for (int i = 0; i < tree.triangleCount; ++i) all.push_back(&tree.triangles[i]);
    // The last argument equals the number of triangles, which keeps the node from being divided;
    // the assertion below confirms it.
    BuildSurfaceTreeNode(flat, tree.box, all.data(), tree.triangleCount, tree.triangleCount);
    ASSERT_EQ(flat.children, nullptr);

    RandGenerator random;
    random.srand(7);
    // Each flat cast has all the grid's triangles to consider, so the larger grid gets fewer rays.
    const int rays = cells < 100 ? 400 : 100;
    int hits = 0;
    for (int i = 0; i < rays; ++i) {
      // Rays from above and below, many slanted, several starting on grid lines where
      // triangles cross the cubes' borders.
      const Point3 target(size * random.Rand01(), size * random.Rand01(), 0);
      // The surface stays within 3 of z = 0, so origins at z = -20 and 20 are clear of it. The
      // direction spans the whole way to the target, which puts the plane z = 0 at t = 1 and the
      // surface close to that.
      const Point3 origin = i % 4 == 0 ? Point3(std::floor(target.x), target.y, -20)
                                       : Point3(size * random.Rand01(), size * random.Rand01(), 20);
      const Ray ray{origin, target - origin};
      Hit fromTree, fromAll;
      CastSurfaceRay(tree.root.get(), ray, fromTree.t, fromTree.normal);
      CastSurfaceRay(&flat, ray, fromAll.t, fromAll.normal);
      // Exact equality is fair here, because both casts work on the same triangle records and
      // differ only in how they reach them.
      ASSERT_EQ(fromTree.t, fromAll.t) << cells << " " << i;
      ASSERT_EQ(fromTree.normal, fromAll.normal) << cells << " " << i;
      hits += !fromAll.Missed();
    }
    // Two casts that both miss agree trivially, so more than 300 of the 400 rays, or 75 of the
    // 100, must really hit.
    EXPECT_GT(hits, rays * 3 / 4) << cells;
  }
}

TEST_F(PainterTest, TheTreeHoldsTheSurfacesInWorldSpace) {
  VerrandorPainter* painter = MakePainter();
  INode* low = MakePlane(10, 10, 2, TransMatrix(Point3(0, 0, 1)));
  // Mirrored in x: the plane still faces up, as it is shown.
  INode* mirrored = MakePlane(10, 10, 1, ScaleMatrix(Point3(-1, 1, 1)) * TransMatrix(Point3(20, 0, 5)));
  // Hiding a node does not take it out of the tree: its 12 triangles count, and a ray can hit it.
  INode* hidden = MakeBox(2, 2, 2, TransMatrix(Point3(-20, 0, 0)));
  hidden->Hide(TRUE);
  auto* camera = static_cast<Object*>(GetCOREInterface()->CreateInstance(CAMERA_CLASS_ID, kHostCameraClassID));
  INode* cameraNode = NodeOf(camera);
  // The entries are sparse, with gaps, a camera in between and one as far out as 199, so the build
  // may not stop at the first entry that yields no surface.
  for (auto [entry, node] : {std::pair{0, low}, {3, cameraNode}, {7, mirrored}, {199, hidden}})
    painter->pblock->SetValue(kPainterSurfaces, 0, node, entry);

  SurfaceRayTree tree;
  ASSERT_EQ(BuildSurfaceRayTree(tree, painter->pblock), 1);
  // The planes give 2 * 2 * 2 = 8 and 2 triangles, the box 2 for each of its 6 sides.
  EXPECT_EQ(tree.triangleCount, 8 + 2 + 12) << "the camera adds nothing";
  EXPECT_EQ(tree.triangles[0].a.z, 1.0f) << "surfaces in entry order";

  const Hit onLow = Cast(tree, Point3(1, 1, 10), Point3(0, 0, -1));
  EXPECT_FLOAT_EQ(onLow.t, 9.0f);
  const Hit onMirrored = Cast(tree, Point3(21, 1, 10), Point3(0, 0, -1));
  EXPECT_FLOAT_EQ(onMirrored.t, 5.0f);
  EXPECT_EQ(onMirrored.normal, Point3(0, 0, 1));
  const Hit onHidden = Cast(tree, Point3(-20, 0, 10), Point3(0, 0, -1));
  EXPECT_FLOAT_EQ(onHidden.t, 8.0f) << "the top of the hidden box";

  // Freeing resets the pointers too, so the tree can still be cast against and answers with a
  // miss.
  FreeSurfaceRayTree(tree);
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(tree.triangles, nullptr);
  EXPECT_TRUE(Cast(tree, Point3(1, 1, 10), Point3(0, 0, -1)).Missed());

  SurfaceRayTree none;
  ASSERT_EQ(BuildSurfaceRayTree(none, MakePainter()->pblock), 1);
  EXPECT_EQ(none.triangleCount, 0) << "a painter without surfaces";
  EXPECT_TRUE(Cast(none, Point3(1, 1, 10), Point3(0, 0, -1)).Missed());
}

}  // namespace
}  // namespace verrandor
