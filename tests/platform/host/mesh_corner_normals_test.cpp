// The normals a mesh specifies, built from its smoothing groups.
#include "host/mesh_corner_normals.h"

#include <gtest/gtest.h>

#include "host/mesh.h"

namespace {

void ExpectNear(const Point3& a, const Point3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// A roof: face 0 in the plane z = 0 (normal +Z), face 1 folded up along the shared edge 1-2
// (normal +X+Z), face 2 facing down and touching them at vertex 2 only, each with the
// smoothing groups given.
Mesh Roof(DWORD group0, DWORD group1, DWORD group2) {
  Mesh mesh;
  mesh.setNumVerts(6);
  mesh.setVert(0, Point3(0, 0, 0));
  mesh.setVert(1, Point3(1, 0, 0));
  mesh.setVert(2, Point3(0, 1, 0));
  mesh.setVert(3, Point3(-1, 0, 1));
  mesh.setVert(4, Point3(5, 5, 0));
  mesh.setVert(5, Point3(6, 5, 0));
  mesh.setNumFaces(3);
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.faces()[1].setVerts(0, 2, 3);
  mesh.faces()[2].setVerts(4, 5, 2);
  mesh.faces()[0].setSmGroup(group0);
  mesh.faces()[1].setSmGroup(group1);
  mesh.faces()[2].setSmGroup(group2);
  return mesh;
}

TEST(MeshCornerNormals, IsThereOnlyOnceTheMeshSpecifiesIt) {
  Mesh mesh = Roof(1, 1, 1);
  EXPECT_EQ(mesh.GetSpecifiedNormals(), nullptr);
  mesh.SpecifyNormals();
  MeshCornerNormals* normals = mesh.GetSpecifiedNormals();
  ASSERT_NE(normals, nullptr);
  EXPECT_FALSE(normals->CheckNormals()) << "no parent yet";
  EXPECT_EQ(normals->GetNumNormals(), 0);
  EXPECT_EQ(normals->GetNormalIndex(0, 0), -1);
}

// Faces sharing a smoothing bit share a normal at their common vertices (their weighted sum);
// faces without a group, or without a common bit, keep their own face normal.
TEST(MeshCornerNormals, BuildsNormalsFromSmoothingGroups) {
  const Point3 up(0, 0, 1);
  const Point3 fold = Normalize(Point3(0, 1, 0) ^ Point3(-1, 0, 1));  // face 1's normal
  struct Case {
    DWORD groups[3];
    int normals;
    int indices[9];
  } cases[] = {
      // All smooth: vertices 0 and 2 shared by faces 0 and 1 (and face 2 at vertex 2).
      {{1, 1, 1}, 6, {0, 1, 2, 0, 2, 3, 4, 5, 2}},
      // No groups: a normal per face.
      {{0, 0, 0}, 3, {0, 0, 0, 1, 1, 1, 2, 2, 2}},
      // No common bit: faces 0 and 1 apart; face 2 shares bit 2 with face 1 at vertex 2.
      {{1, 2, 6}, 8, {0, 1, 2, 3, 4, 5, 6, 7, 4}},
  };
  for (const Case& c : cases) {
    Mesh mesh = Roof(c.groups[0], c.groups[1], c.groups[2]);
    mesh.SpecifyNormals();
    MeshCornerNormals* normals = mesh.GetSpecifiedNormals();
    normals->SetParent(&mesh);
    ASSERT_TRUE(normals->CheckNormals());
    EXPECT_EQ(normals->GetNumNormals(), c.normals) << c.groups[1];
    for (int f = 0; f < 3; ++f)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(normals->GetNormalIndex(f, k), c.indices[f * 3 + k]) << f << " " << k;
    EXPECT_EQ(normals->GetNormalIndex(3, 0), -1);
    EXPECT_EQ(normals->GetNormalIndex(0, 3), -1);
  }

  Mesh mesh = Roof(1, 1, 0);
  mesh.SpecifyNormals();
  MeshCornerNormals& normals = *mesh.GetSpecifiedNormals();
  normals.SetParent(&mesh);
  ASSERT_TRUE(normals.CheckNormals());
  // Vertex 0: faces 0 (area 0.5) and 1 (area 0.707), summed unnormalised.
  const Point3 sum = (Point3(1, 0, 0) ^ Point3(0, 1, 0)) + (Point3(0, 1, 0) ^ Point3(-1, 0, 1));
  ExpectNear(normals.Normal(normals.GetNormalIndex(0, 0)), Normalize(sum));
  ExpectNear(normals.Normal(normals.GetNormalIndex(0, 1)), up);   // vertex 1: face 0 alone
  ExpectNear(normals.Normal(normals.GetNormalIndex(1, 2)), fold);  // vertex 3: face 1 alone
  ExpectNear(normals.Normal(normals.GetNormalIndex(2, 0)), Point3(0, 0, -1));  // face 2 unsmoothed, facing down
}

// A face whose corner names no vertex gets a zero normal, not a read outside the mesh.
TEST(MeshCornerNormals, ADegenerateOrBrokenFaceGetsAZeroNormal) {
  Mesh mesh = Roof(0, 1, 1);
  mesh.faces()[1].setVerts(0, 2, 99);
  mesh.faces()[2].setVerts(4, 4, 4);
  mesh.SpecifyNormals();
  MeshCornerNormals& normals = *mesh.GetSpecifiedNormals();
  normals.SetParent(&mesh);
  ASSERT_TRUE(normals.CheckNormals());
  ExpectNear(normals.Normal(normals.GetNormalIndex(1, 0)), Point3(0, 0, 0));
  ExpectNear(normals.Normal(normals.GetNormalIndex(2, 0)), Point3(0, 0, 0));
  EXPECT_GE(normals.GetNormalIndex(1, 2), 0);
}

}  // namespace
