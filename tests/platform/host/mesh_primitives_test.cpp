/*
 * Checks the plane, box, sphere and cone builders by measurable properties instead of stored
 * vertex lists, then checks reading OBJ text into a mesh. The helpers at the top reduce a mesh to
 * an area, a number of open edges, or a pass over its face directions and UVs, and the builder
 * tests compare these with closed formulas. The import tests write small files below the fixture's
 * root folder, import them, and look at the mesh, the error text and the host log together.
 */
#include "host/mesh_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

#include "host/adj_edge_list.h"
#include "support/fresh_host.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Relies on FaceNormal returning the unnormalised cross product of two edges, whose length is
// twice the triangle's area; a unit normal would turn the sum into a face count. The sum is a
// double so that thousands of small float areas lose little to rounding.
double Area(const Mesh& mesh) {
  double twice = 0.0;
  for (int i = 0; i < mesh.getNumFaces(); ++i) twice += mesh.FaceNormal(i).Length();
  return twice / 2.0;
}

// IsOpen adds 1 or 0 per edge, so a closed solid gives 0 and a flat sheet gives the number of
// edges along its rim.
int OpenEdgeCount(const Mesh& mesh) {
  int open = 0;
  for (const MEdge& edge : AdjEdgeList(mesh).edges) open += edge.IsOpen();
  return open;
}

// Every face has area and its normal points away from a point inside the solid.
void ExpectOutwardFaces(const Mesh& mesh, const Point3& inside) {
  for (int i = 0; i < mesh.getNumFaces(); ++i) {
    const Face& f = mesh.faces()[i];
    // The direction from the inside point to the centroid is enough, because every point of a flat
    // face gives the same sign against its normal. The inside point must not lie in the plane of a
    // face, or the product would be 0.
    const Point3 centroid =
        (mesh.getVert(f.v[0]) + mesh.getVert(f.v[1]) + mesh.getVert(f.v[2])) / 3.0f;
    // An ASSERT in a helper leaves only the helper, so the calling test goes on with its remaining
    // checks. Testing the length first reports a face without area as such and not as one that
    // points inward.
    ASSERT_GT(mesh.FaceNormal(i).Length(), 0.0f) << "face " << i;
    ASSERT_GT(mesh.FaceNormal(i) % (centroid - inside), 0.0f) << "face " << i;
  }
}

// Channel 1 is supported, every map face points at map vertices that exist, UVs lie in 0..1.
void ExpectUnitUVs(const Mesh& mesh) {
  // Support and the face count are asserted before the loops, which index the channel's arrays and
  // would otherwise read through missing or shorter ones.
  ASSERT_TRUE(mesh.mapSupport(1));
  ASSERT_EQ(mesh.getNumMapFaces(1), mesh.getNumFaces());
  for (int i = 0; i < mesh.getNumFaces(); ++i)
    for (int k = 0; k < 3; ++k)
      ASSERT_LT(mesh.mapFaces(1)[i].getTVert(k), DWORD(mesh.getNumMapVerts(1)));
  // Map vertices are counted separately from mesh vertices, so this loop has its own limit. Both
  // ends of the range are allowed, since corners sit exactly on 0 and 1.
  for (int i = 0; i < mesh.getNumMapVerts(1); ++i) {
    const UVVert uv = mesh.mapVerts(1)[i];
    EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1 && uv.z == 0) << i;
  }
}

TEST(PlaneMesh, SegmentedQuadsFacingUpWithUnitUVs) {
  Mesh mesh;
  BuildPlaneMesh(mesh, 20, 10, 4, 2);  // length along Y, width along X
  // Segments of 4 and 2 give a grid of 5 by 3 points and 8 quads, each split into two triangles:
  // 15 vertices and 16 faces.
  EXPECT_EQ(mesh.getNumVerts(), 3 * 5);
  EXPECT_EQ(mesh.getNumFaces(), 2 * 4 * 2);
  EXPECT_NEAR(Area(mesh), 200.0, 1e-3);
  const Box3 box = mesh.getBoundingBox();
  EXPECT_EQ(box.Min(), Point3(-5, -10, 0));
  EXPECT_EQ(box.Max(), Point3(5, 10, 0));
  for (int i = 0; i < mesh.getNumFaces(); ++i) EXPECT_GT(mesh.FaceNormal(i).z, 0.0f) << i;
  ExpectUnitUVs(mesh);
  // The UV of a vertex is its place on the plane: (-X, -Y) corner (0, 0), (+X, +Y) corner (1, 1).
  for (int i = 0; i < mesh.getNumVerts(); ++i) {
    const Point3 p = mesh.getVert(i);
    // Index i serves both arrays, so the builder must emit map vertices in the order of the
    // positions. For example x = -5 gives -5 / 10 + 0.5 = 0 and x = 5 gives 1.
    EXPECT_FLOAT_EQ(mesh.mapVerts(1)[i].x, p.x / 10 + 0.5f);
    EXPECT_FLOAT_EQ(mesh.mapVerts(1)[i].y, p.y / 20 + 0.5f);
  }
  // Only the rim is open: 4 segments on two sides and 2 on the other two make 12 edges, while
  // inner edges and quad diagonals have a face on both sides.
  EXPECT_EQ(OpenEdgeCount(mesh), 2 * (4 + 2));
}

TEST(PlaneMesh, ClampsSegmentsAndReplacesTheOldMesh) {
  Mesh mesh;
  // The sphere fills the mesh first, so vertices or faces left over by the plane builder would
  // show in the counts below.
  BuildSphereMesh(mesh, 1, 8);
  BuildPlaneMesh(mesh, -2, 2, 0, -5);
  // Segment counts of 0 and -5 are both raised to 1, which leaves a single quad of two triangles.
  EXPECT_EQ(mesh.getNumFaces(), 2);
  EXPECT_EQ(mesh.getNumVerts(), 4);
  EXPECT_NEAR(Area(mesh), 4.0, 1e-6) << "a negative size counts as its magnitude";
}

TEST(BoxMesh, ClosedOutwardSolidStandingOnTheOrigin) {
  Mesh mesh;
  BuildBoxMesh(mesh, 4, 2, 3);
  EXPECT_EQ(mesh.getNumVerts(), 8);
  EXPECT_EQ(mesh.getNumFaces(), 12);
  EXPECT_EQ(mesh.getBoundingBox().Min(), Point3(-1, -2, 0));
  EXPECT_EQ(mesh.getBoundingBox().Max(), Point3(1, 2, 3));
  // The sum over the three pairs of sides is 2 * (8 + 12 + 6) = 52.
  EXPECT_NEAR(Area(mesh), 2 * (4 * 2 + 4 * 3 + 2 * 3), 1e-4);
  ExpectOutwardFaces(mesh, Point3(0, 0, 1.5f));
  EXPECT_EQ(OpenEdgeCount(mesh), 0);
}

TEST(SphereMesh, ClosedOutwardAndCloseToTheRoundSphere) {
  Mesh mesh;
  BuildSphereMesh(mesh, 2, 64);
  // With 64 segments there are 31 rings of 64 vertices between the two poles, 1986 in all. The
  // caps have 64 triangles each and the 30 bands between rings have 128 each, which gives 3968
  // faces.
  EXPECT_EQ(mesh.getNumVerts(), 2 + 31 * 64);
  EXPECT_EQ(mesh.getNumFaces(), 2 * 64 * 31);
  ExpectOutwardFaces(mesh, Point3());
  EXPECT_EQ(OpenEdgeCount(mesh), 0);
  // The flat faces cut inside the round sphere of area 16 pi, about 50.27, so the result falls
  // slightly short and one percent is allowed.
  EXPECT_NEAR(Area(mesh), 4 * kPi * 4, 4 * kPi * 4 * 0.01);
  for (int i = 0; i < mesh.getNumVerts(); ++i) EXPECT_NEAR(mesh.getVert(i).Length(), 2.0f, 1e-5f);
  float at;
  Point3 normal;
  // The ray starts at z = 10 and meets the pole at z = 2, a vertex shared by 64 triangles, so it
  // also shows that a hit on a corner is not lost between faces. Those triangles tilt a little,
  // hence a normal z of nearly 1.
  ASSERT_TRUE(mesh.IntersectRay(Ray{{0, 0, 10}, {0, 0, -1}}, at, normal));
  EXPECT_NEAR(at, 8.0f, 1e-5f) << "the pole";
  EXPECT_GT(normal.z, 0.99f);
}

TEST(ConeMesh, ClosedOutwardWithUVsForFrustumAndPointedCone) {
  // The sums keep their parts visible. The first case has 4 rings of 12 plus 2 cap centres, 50
  // vertices, and 72 side triangles plus 24 for the caps. In the second, two levels have two
  // triangles per side and the level at the apex has one, so 60 side triangles and 12 for the base
  // make 72.
  const struct {
    float radius1, radius2;
    int sides, heightSegs;
    int verts, faces;
  } cases[] = {
      // side rings (levels + 1) x sides, plus cap centres
      {2, 1, 12, 3, 4 * 12 + 2, 12 * 3 * 2 + 2 * 12},
      // radius2 0: the top ring is one apex, its triangles and the top cap fall away
      {2, 0, 12, 3, 3 * 12 + 1 + 1, 12 * (2 + 2 + 1) + 12},
      // radius1 0: a cone standing on its tip
      {0, 2, 8, 1, 1 + 8 + 1, 8 + 8},
      {1, 1, 1, 0, 3 * 2 + 2, 3 * 2 + 2 * 3},  // clamped to 3 sides and 1 level
  };
  for (const auto& c : cases) {
    // Failures inside the helpers report the helper's own line; the trace adds which case was
    // running.
    SCOPED_TRACE(testing::Message() << c.radius1 << " " << c.radius2 << " " << c.sides);
    Mesh mesh;
    BuildConeMesh(mesh, c.radius1, c.radius2, 5, c.sides, c.heightSegs);
    EXPECT_EQ(mesh.getNumVerts(), c.verts);
    EXPECT_EQ(mesh.getNumFaces(), c.faces);
    // All cases have height 5, so the point halfway up the axis is inside the solid even when one
    // end is a tip.
    ExpectOutwardFaces(mesh, Point3(0, 0, 2.5f));
    EXPECT_EQ(OpenEdgeCount(mesh), 0);
    ExpectUnitUVs(mesh);
  }
  Mesh round;
  // With 200 sides the cone is close enough to round for the formula: radius 1 and height 1 give
  // about 4.443 + 3.142 = 7.584.
  BuildConeMesh(round, 1, 0, 1, 200, 1);
  // Side of a right cone: pi r sqrt(r^2 + h^2); base: pi r^2.
  EXPECT_NEAR(Area(round), kPi * std::sqrt(2.0) + kPi, 0.01);
}

class ObjImport : public FreshHost {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (root / name).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to the importer.
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(ObjImport, ReadsPositionsFansTexcoordsAndMaterials) {
  // The order in the library sets the material ids, red 0 and blue 1, although the OBJ text uses
  // blue first.
  Write("tiles.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
  const std::string path = Write("tiles.obj",
                                 "mtllib tiles.mtl\n"
                                 "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
                                 "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                 "usemtl blue\n"
                                 "s 3\n"
                                 "f 1/1 2/2 3/3 4/4\n"
                                 "usemtl red\n"
                                 "s off\n"
                                 "f 2 5 3\n");
  Mesh mesh;
  ASSERT_TRUE(ImportObjFile(path, mesh));
  ASSERT_EQ(mesh.getNumVerts(), 5);
  EXPECT_EQ(mesh.getVert(4), Point3(2, 0, 0));
  ASSERT_EQ(mesh.getNumFaces(), 3) << "the quad becomes a fan of two triangles";
  // OBJ indices start at 1 and mesh indices at 0. The quad 1 2 3 4 fans out from its first corner
  // into 0 1 2 and 0 2 3, and the face 2 5 3 becomes 1 4 2.
  const DWORD expected[3][3] = {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh.faces()[i].getVert(k), expected[i][k]);
  EXPECT_EQ(mesh.faces()[0].getMatID(), 1) << "blue is the second material";
  EXPECT_EQ(mesh.faces()[2].getMatID(), 0);
  // The number after "s" arrives unchanged as the smGroup value, and "off" becomes 0. Both halves
  // of the quad carry the group.
  EXPECT_EQ(mesh.faces()[1].smGroup, 3u);
  EXPECT_EQ(mesh.faces()[2].smGroup, 0u);
  ASSERT_TRUE(mesh.mapSupport(1));
  EXPECT_EQ(mesh.mapVerts(1)[2], UVVert(1, 1, 0));
  EXPECT_EQ(mesh.mapFaces(1)[1].getTVert(2), 3u);
  // The last face has no texture coordinates, but the channel still keeps a map face for it, so
  // its corners need a map vertex that exists.
  const UVVert untextured = mesh.mapVerts(1)[mesh.mapFaces(1)[2].getTVert(0)];
  EXPECT_EQ(untextured, UVVert(0, 0, 0)) << "corners without a coordinate map to the origin";
  EXPECT_TRUE(Log().empty());
}

TEST_F(ObjImport, BadFilesGiveAClearErrorAndNoMesh) {
  // Each reason is only a part of the message, since the text also holds the path. In the relative
  // case -9 counts back from the newest vertex and, with three vertices, lands before the first.
  // Index 0 is refused because OBJ counts from 1, and 1e400 is beyond the range of both float and
  // double.
  const struct {
    const char* name;
    const char* text;  // null: the file is not written
    const char* reason;
  } cases[] = {
      {"missing.obj", nullptr, "No such file or directory"},
      {"no_faces.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "no faces"},
      {"bad_vertex.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "vertex that does not exist"},
      {"relative_index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -9 1 2\n", "vertex that does not exist"},
      {"zero_index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "line 4"},
      {"bad_texcoord.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/5 3/1\n",
       "texture coordinate that does not exist"},
      {"overflow.obj", "v 0 0 0\nv 1 1e400 0\nv 0 1 0\nf 1 2 3\n", "not a finite number"},
      {"binary.obj", "\x01\x02\x03garbage\n\xff\xfe", "no faces"},
  };
  for (const auto& c : cases) {
    // Without clearing, entries of earlier cases would add up and the check for exactly one entry
    // would fail from the second case on.
    GetCOREInterface()->Log()->Clear();
    const std::string path = c.text ? Write(c.name, c.text) : (root / c.name).string();
    Mesh mesh;
    // The mesh starts as a box to show that a failed import empties it and does not leave the
    // former shape in place.
    BuildBoxMesh(mesh, 1, 1, 1);
    std::string error;
    EXPECT_FALSE(ImportObjFile(path, mesh, &error)) << c.name;
    EXPECT_EQ(mesh.getNumFaces(), 0) << c.name;
    EXPECT_EQ(mesh.getNumVerts(), 0) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(path), std::string::npos) << "the message names the file";
    // This must stop the test on a mismatch, because the next lines read entry 0.
    ASSERT_EQ(Log().size(), 1u) << c.name;
    EXPECT_EQ(Log()[0].type, SYSLOG_ERROR);
    EXPECT_EQ(Log()[0].text, error);
  }
}

}  // namespace
