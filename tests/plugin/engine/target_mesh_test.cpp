#include "engine/target_mesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "context_test_support.h"
#include "engine/face_area_table.h"

namespace verrandor {
namespace {

PolyShape ShapeOf(std::initializer_list<Point3> points, bool closed) {
  PolyShape shape;
  PolyLine& line = shape.NewLine();
  for (const Point3& p : points) line.Append(p);
  if (closed) line.Close();
  return shape;
}

double TwiceTheArea(const Mesh& mesh) {
  FaceAreaTable table;
  EXPECT_TRUE(BuildFaceAreaTable(table, mesh));
  return table.total;
}

// An open line of two segments, 2 wide, mapped 10 units per V and 4 units per U.
TEST(RibbonMesh, OpenLine) {
  Mesh ribbon;
  ASSERT_EQ(BuildRibbonMesh(ShapeOf({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, false), 2.0f, 10.0f, 4.0f,
                            ribbon),
            1);

  const std::vector<Point3> verts = {{0, 1, 0}, {0, -1, 0}, {10, 1, 0}, {10, -1, 0},
                                     {9, 0, 0}, {11, 0, 0}, {9, 5, 0},  {11, 5, 0}};
  const std::vector<UVVert> uvs = {{0, 0, 0}, {0.5f, 0, 0}, {0, 1, 0},    {0.5f, 1, 0},
                                   {0, 1, 0}, {0.5f, 1, 0}, {0, 1.5f, 0}, {0.5f, 1.5f, 0}};
  ASSERT_EQ(ribbon.getNumVerts(), 8);
  ASSERT_EQ(ribbon.getNumFaces(), 4);
  ASSERT_EQ(ribbon.getNumMapVerts(1), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ribbon.getVert(i), verts[i]) << i;
    EXPECT_EQ(ribbon.mapVerts(1)[i], uvs[i]) << i;
  }
  const DWORD corners[4][3] = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}};
  for (int f = 0; f < 4; ++f) {
    const Face& face = ribbon.faces()[f];
    const TVFace& mapFace = ribbon.mapFaces(1)[f];
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(face.v[k], corners[f][k]) << f;
      EXPECT_EQ(mapFace.t[k], corners[f][k]) << f;
    }
    EXPECT_EQ(face.smGroup, 0u);
    EXPECT_EQ(face.flags, 0u);
    EXPECT_EQ(ribbon.FaceNormal(f).Normalize(), Point3(0, 0, 1)) << "face " << f << " faces up";
  }
  EXPECT_DOUBLE_EQ(TwiceTheArea(ribbon), 60.0);
  // Only channel 1 is claimed, and it is filled.
  EXPECT_FALSE(ribbon.mapSupport(0));
  EXPECT_TRUE(ribbon.mapSupport(1));
  for (int channel = 2; channel < MAX_MESHMAPS; ++channel)
    EXPECT_FALSE(ribbon.mapSupport(channel)) << channel;
}

// A closed square: its last segment runs back to the first point, and V keeps counting.
TEST(RibbonMesh, ClosedLine) {
  Mesh ribbon;
  ASSERT_EQ(BuildRibbonMesh(ShapeOf({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true), 1.0f, 2.0f,
                            1.0f, ribbon),
            1);
  ASSERT_EQ(ribbon.getNumVerts(), 16);
  ASSERT_EQ(ribbon.getNumFaces(), 8);
  EXPECT_EQ(ribbon.getVert(12), Point3(0.5f, 4, 0)) << "from (0, 4) ...";
  EXPECT_EQ(ribbon.getVert(14), Point3(0.5f, 0, 0)) << "... back to (0, 0)";
  EXPECT_EQ(ribbon.mapVerts(1)[12], UVVert(0, 6, 0));
  EXPECT_EQ(ribbon.mapVerts(1)[15], UVVert(1, 8, 0));
  for (int f = 0; f < 8; ++f) EXPECT_EQ(ribbon.FaceNormal(f).Normalize(), Point3(0, 0, 1)) << f;
  EXPECT_DOUBLE_EQ(TwiceTheArea(ribbon), 32.0);
}

TEST(RibbonMesh, EdgeCases) {
  const struct {
    const char* what;
    PolyShape shape;
    int result, faces;
    double twiceTheArea;
  } cases[] = {
      {"no line", PolyShape(), 0, 0, 0.0},
      {"a single point", ShapeOf({{1, 1, 1}}, false), 0, 0, 0.0},
      {"a vertical segment has no width", ShapeOf({{0, 0, 0}, {0, 0, 5}}, false), 1, 2, 0.0},
      {"a rising segment is as wide as a flat one", ShapeOf({{0, 0, 0}, {3, 0, 4}}, false), 1, 2,
       10.0},
  };
  for (const auto& c : cases) {
    Mesh ribbon;
    EXPECT_EQ(BuildRibbonMesh(c.shape, 1.0f, 1.0f, 1.0f, ribbon), c.result) << c.what;
    EXPECT_EQ(ribbon.getNumFaces(), c.faces) << c.what;
    if (c.faces) {
      EXPECT_DOUBLE_EQ(TwiceTheArea(ribbon), c.twiceTheArea) << c.what;
    }
  }
}

// The ribbon's width and mapping come from the block at the computation's time; sizes below the
// declared minimum 0.001 are raised to it.
TEST_F(ContextTest, RibbonSettingsFromTheBlock) {
  const struct {
    float thick, mapU, mapV;
    float halfWidth;
    UVVert uvMax;
  } cases[] = {
      {4, 20, 2, 2, {2, 0.5f, 0}},
      {-1, 0, 0, 0.0005f, {1, 10000, 0}},
  };
  Set(kSplineRule, MakeSpline({Point3(0, 0, 0), Point3(10, 0, 0)}, false));
  for (const auto& c : cases) {
    Set(kSurfSplineThick, c.thick);
    Set(kSurfSplineMapU, c.mapU);
    Set(kSurfSplineMapV, c.mapV);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1);
    const Mesh& ribbon = scoped.context.mesh;
    EXPECT_FLOAT_EQ(ribbon.getBoundingBox().Max().y, c.halfWidth);
    EXPECT_EQ(ribbon.mapVerts(1)[3], c.uvMax);
    for (int f = 0; f < ribbon.getNumFaces(); ++f) EXPECT_GT(ribbon.FaceNormal(f).z, 0.0f) << f;
  }
}

// A box mirrored by its node transform: its faces are reversed, so each face's normal still
// points away from the box's centre.
TEST_F(ContextTest, MirroredSurfaceKeepsOutwardNormals) {
  const Matrix3 transforms[] = {Matrix3(), ScaleMatrix(Point3(-1, 1, 1)),
                                ScaleMatrix(Point3(1, 1, -2)),
                                ScaleMatrix(Point3(-1, -1, -1)) * TransMatrix(Point3(5, 5, 5))};
  for (const Matrix3& tm : transforms) {
    INode* node = MakeBox(4, 4, 4, tm);
    Mesh mesh;
    ASSERT_EQ(BuildWorldMesh(node, 0, mesh), 1);
    const Point3 centre = mesh.getBoundingBox().Center();
    ASSERT_EQ(mesh.getNumFaces(), 12);
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
      const Face& face = mesh.faces()[f];
      const Point3 faceCentre =
          (mesh.getVert(face.v[0]) + mesh.getVert(face.v[1]) + mesh.getVert(face.v[2])) / 3.0f;
      EXPECT_GT(mesh.FaceNormal(f) % (faceCentre - centre), 0.0f)
          << "face " << f << ", det " << tm.Determinant();
    }
  }
}

// A triangle-object surface is the node's own object: building from it twice leaves it intact.
TEST_F(ContextTest, TriangleObjectSurfaceIsNotDeleted) {
  TriObject* tri = CreateNewTriObject();
  tri->mesh.setNumVerts(3);
  tri->mesh.setVert(1, Point3(2, 0, 0));
  tri->mesh.setVert(2, Point3(0, 2, 0));
  tri->mesh.setNumFaces(1);
  tri->mesh.faces()[0].setVerts(0, 1, 2);
  INode* node = NodeOf(tri, TransMatrix(Point3(0, 0, 3)));
  for (int round = 0; round < 2; ++round) {
    Mesh mesh;
    ASSERT_EQ(BuildWorldMesh(node, 0, mesh), 1);
    EXPECT_EQ(mesh.getVert(2), Point3(0, 2, 3));
    EXPECT_EQ(node->GetObjectRef(), tri);
    EXPECT_EQ(tri->mesh.getVert(2), Point3(0, 2, 0)) << "the object's own mesh is unchanged";
  }
}

TEST_F(ContextTest, WorldMeshRefusesBrokenFaces) {
  TriObject* tri = CreateNewTriObject();
  tri->mesh.setNumVerts(3);
  tri->mesh.setNumFaces(1);
  tri->mesh.faces()[0].setVerts(0, 1, 3);
  Mesh mesh;
  EXPECT_EQ(BuildWorldMesh(NodeOf(tri), 0, mesh), 0);
  EXPECT_EQ(mesh.getNumFaces(), 0);
}

// A channel that is switched on without map vertices behind its map faces is left out of the
// context, with a warning; the other channels stay.
TEST_F(ContextTest, ChannelWithoutMapVerticesIsIgnored) {
  TriObject* tri = CreateNewTriObject();
  Mesh& mesh = tri->mesh;
  mesh.setNumVerts(3);
  mesh.setVert(1, Point3(1, 0, 0));
  mesh.setVert(2, Point3(0, 1, 0));
  mesh.setNumFaces(1);
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.setMapSupport(1);
  mesh.setNumMapVerts(1, 3);
  mesh.mapFaces(1)[0].setTVerts(0, 1, 2);
  mesh.setMapSupport(3);  // map faces (0, 0, 0) and no map vertex
  Set(kNodeMesh, NodeOf(tri));
  // The second computation takes the target the first one made: it says the same.
  for (int round = 0; round < 2; ++round) {
    GetCOREInterface()->Log()->Clear();
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1);
    EXPECT_EQ(scoped.context.mapSupport[1], 1);
    EXPECT_EQ(scoped.context.mapSupport[3], 0);
    EXPECT_NE(scoped.context.mapVerts[1], nullptr);
    EXPECT_EQ(scoped.context.mapVerts[3], nullptr);
    EXPECT_EQ(scoped.context.supportedChannelCount, 1);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back().type, SYSLOG_WARN);
    EXPECT_NE(Log().back().text.find("Map channel 3"), std::string::npos) << Log().back().text;
  }
}

}  // namespace
}  // namespace verrandor
