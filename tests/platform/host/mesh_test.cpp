/*
 * Exercises the triangle mesh on a unit square of two faces: map channels, copying by channel
 * mask, flipping, ray hits and bounding boxes. Much of it guards one rule, that a supported map
 * channel has as many map faces as the mesh has faces, whichever call changes the count. The ray
 * tests build on the square's known winding and diagonal, so the face, distance and weights of a
 * hit can be worked out by hand.
 */
#include "host/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/matrix3.h"

namespace {

// Compares by component, and goes on after a mismatch so that all the wrong components are
// reported at once.
void ExpectNear(const Point3& a, const Point3& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Two triangles of the unit square at height z (normals +Z), channel 1 mapped like the
// positions, material ids 3 and 4.
Mesh UnitSquare(float z = 0.0f) {
  Mesh mesh;
  mesh.setNumVerts(4);
  mesh.setVert(0, Point3(0, 0, z));
  mesh.setVert(1, Point3(1, 0, z));
  mesh.setVert(2, Point3(1, 1, z));
  mesh.setVert(3, Point3(0, 1, z));
  mesh.setNumFaces(2);
  // Both triangles run counterclockwise seen from +Z and share the diagonal from vertex 0 to
  // vertex 2. Face 0 covers the half where y is below x, face 1 the half where y is above x; the
  // ray tests pick their points by this.
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.faces()[1].setVerts(2, 3, 0);
  mesh.faces()[0].setMatID(3);
  mesh.faces()[1].setMatID(4);
  // Supporting the channel gives it one map face for each of the two faces, ready to be filled
  // below. Map vertices have a count of their own and need a separate call.
  mesh.setMapSupport(1);
  mesh.setNumMapVerts(1, 4);
  // The whole position is copied, so with z = 2 the map vertices have z = 2 as well, which the
  // copy test reads back.
  for (int i = 0; i < 4; ++i) mesh.mapVerts(1)[i] = mesh.getVert(i);
  mesh.mapFaces(1)[0].setTVerts(0, 1, 2);
  mesh.mapFaces(1)[1].setTVerts(2, 3, 0);
  return mesh;
}

TEST(MeshMapChannels, ChannelsOutsideTheRangeAreNeverSupported) {
  Mesh mesh = UnitSquare();
  // These lie just below, just above and far above the usable channels 0 to 99. The setters must
  // ignore them and the getters must answer with null or 0.
  for (int channel : {-1, 100, 1000}) {
    mesh.setMapSupport(channel);
    mesh.setNumMapVerts(channel, 5);
    EXPECT_FALSE(mesh.mapSupport(channel)) << channel;
    EXPECT_EQ(mesh.mapVerts(channel), nullptr) << channel;
    EXPECT_EQ(mesh.mapFaces(channel), nullptr) << channel;
    EXPECT_EQ(mesh.getNumMapVerts(channel), 0) << channel;
    EXPECT_EQ(mesh.getNumMapFaces(channel), 0) << channel;
  }
  // The count is the highest supported channel plus one, not the number of supported channels:
  // channel 1 gives 2 here although channel 0 is unsupported.
  EXPECT_EQ(mesh.getNumMaps(), 2);
}

TEST(MeshMapChannels, ASupportedChannelKeepsOneMapFacePerFace) {
  Mesh mesh = UnitSquare();
  EXPECT_FALSE(mesh.mapSupport(0)) << "a new mesh supports no channel of its own";
  mesh.setMapSupport(99);
  EXPECT_EQ(mesh.getNumMaps(), 100);
  // A newly supported channel gets its map faces at once, but no map vertices.
  EXPECT_EQ(mesh.getNumMapFaces(99), 2);
  EXPECT_EQ(mesh.getNumMapVerts(99), 0);

  // Growing with TRUE appends a map face and keeps the others; map face 1 was set to 2, 3, 0, so
  // its corner 1 still reads 3.
  mesh.setNumFaces(3, TRUE);
  EXPECT_EQ(mesh.getNumMapFaces(1), 3);
  EXPECT_EQ(mesh.mapFaces(1)[1].getTVert(1), 3u) << "kept map faces stay";
  // With FALSE even the face that remains is reset: corner 2 of map face 0 held 2 before and now
  // reads 0.
  mesh.setNumFaces(1, FALSE);
  EXPECT_EQ(mesh.getNumMapFaces(1), 1);
  EXPECT_EQ(mesh.mapFaces(1)[0].getTVert(2), 0u) << "without keep the map faces start over";

  mesh.setMapSupport(1, FALSE);
  EXPECT_FALSE(mesh.mapSupport(1));
  EXPECT_EQ(mesh.mapVerts(1), nullptr);
}

TEST(MeshDeepCopy, TheFullMaskCopiesEverything) {
  const Mesh source = UnitSquare(2.0f);
  Mesh copy;
  // Channel 7 exists only in the target, to show that a full copy also removes channels the source
  // lacks.
  copy.setMapSupport(7);
  copy.DeepCopy(&source, 0x23FF);
  ASSERT_EQ(copy.getNumVerts(), 4);
  ASSERT_EQ(copy.getNumFaces(), 2);
  EXPECT_EQ(copy.getVert(2), Point3(1, 1, 2));
  EXPECT_EQ(copy.faces()[1].getVert(0), 2u);
  EXPECT_EQ(copy.faces()[1].getMatID(), 4);
  EXPECT_TRUE(copy.mapSupport(1));
  EXPECT_FALSE(copy.mapSupport(7)) << "channels follow the source";
  EXPECT_EQ(copy.getNumMapVerts(1), 4);
  EXPECT_EQ(copy.mapVerts(1)[2], Point3(1, 1, 2));
  EXPECT_EQ(copy.mapFaces(1)[1].getTVert(1), 3u);
  // Source and target share their arrays here, so a copy that emptied the target before reading
  // would lose everything.
  copy.DeepCopy(&copy, 0x23FF);
  EXPECT_EQ(copy.getNumFaces(), 2) << "copying onto itself changes nothing";
}

TEST(MeshDeepCopy, APartialMaskKeepsTheRestAndMapFacesInStep) {
  const Mesh source = UnitSquare(2.0f);
  Mesh target;
  target.setNumVerts(1);
  target.setMapSupport(3);
  // Faces come across without vertices, so they refer to vertices 0 to 3 while the target has one.
  // Channel 3 belonged to a mesh without faces and must grow from 0 to 2 map faces.
  target.DeepCopy(&source, TOPO_CHANNEL);
  EXPECT_EQ(target.getNumVerts(), 1) << "vertices were not asked for";
  EXPECT_EQ(target.getNumFaces(), 2);
  EXPECT_TRUE(target.mapSupport(3));
  EXPECT_EQ(target.getNumMapFaces(3), 2) << "the kept channel follows the new face count";
  EXPECT_FALSE(target.mapSupport(1));

  Mesh geometryOnly;
  geometryOnly.DeepCopy(&source, GEOM_CHANNEL);
  EXPECT_EQ(geometryOnly.getNumVerts(), 4);
  EXPECT_EQ(geometryOnly.getNumFaces(), 0);
  EXPECT_FALSE(geometryOnly.mapSupport(1));
}

TEST(MeshFlipNormal, SwapsCorners1And2InFaceMapFacesAndEdgeFlags) {
  Mesh mesh = UnitSquare();
  mesh.faces()[0].flags |= EDGE_A;  // edge 0-1 visible, the others hidden
  const Point3 before = mesh.FaceNormal(0);
  // Corners 0, 1, 2 become 0, 2, 1. The map face has to swap the same two corners, or the texture
  // would move to other vertices.
  mesh.FlipNormal(0);
  const Face& face = mesh.faces()[0];
  EXPECT_EQ(face.getVert(0), 0u);
  EXPECT_EQ(face.getVert(1), 2u);
  EXPECT_EQ(face.getVert(2), 1u);
  EXPECT_EQ(face.getMatID(), 3) << "the material id survives";
  EXPECT_EQ(face.flags & EDGE_ALL, EDGE_C) << "edge 0-1 is now the third edge, 1-0";
  EXPECT_EQ(mesh.mapFaces(1)[0].getTVert(1), 2u);
  EXPECT_EQ(mesh.mapFaces(1)[0].getTVert(2), 1u);
  // Swapping two corners reverses the cross product, so the normal keeps its length and changes
  // only its sign.
  EXPECT_EQ(mesh.FaceNormal(0), -before);
  mesh.FlipNormal(0);
  EXPECT_EQ(mesh.FaceNormal(0), before) << "flipping twice restores the face";
  mesh.FlipNormal(-1);
  mesh.FlipNormal(2);  // out of range: nothing happens
}

TEST(MeshIntersectRay, NearestHitInFrontTwoSidedWithTheFaceNormal) {
  // Two parallel squares, z = 0 facing +Z and z = 5 facing -Z (flipped).
  Mesh mesh = UnitSquare();
  Mesh upper = UnitSquare(5.0f);
  upper.FlipNormal(0);
  upper.FlipNormal(1);
  // TRUE keeps the lower square in slots 0 to 3 for vertices and 0 to 1 for faces, and the upper
  // one is appended behind it.
  mesh.setNumVerts(8, TRUE);
  mesh.setNumFaces(4, TRUE);
  for (int i = 0; i < 4; ++i) mesh.setVert(4 + i, upper.getVert(i));
  for (int i = 0; i < 2; ++i) {
    const Face& f = upper.faces()[i];
    // The upper square counts its vertices from 0, but here they sit in slots 4 to 7, so each
    // corner moves up by 4.
    mesh.faces()[2 + i].setVerts(f.v[0] + 4, f.v[1] + 4, f.v[2] + 4);
  }
  // The distance is a true length: from z = 2 the direction (0, 0, -4) still gives 2 and not 0.5.
  // Faces are hit from both sides, yet the normal stays the face's own, so going up from z = -1
  // reports +Z. Edges and corners count as hits, while distance 0, a ray in the plane and a zero
  // direction do not.
  const struct {
    const char* name;
    Ray ray;
    bool hit;
    float at;
    Point3 normal;
  } cases[] = {
      {"down from above both", {{0.3f, 0.6f, 10}, {0, 0, -1}}, true, 5.0f, {0, 0, -1}},
      {"down from between", {{0.3f, 0.6f, 2}, {0, 0, -1}}, true, 2.0f, {0, 0, 1}},
      {"up from below hits the back", {{0.3f, 0.6f, -1}, {0, 0, 1}}, true, 1.0f, {0, 0, 1}},
      {"a long direction still measures distance",
       {{0.3f, 0.6f, 2}, {0, 0, -4}},
       true,
       2.0f,
       {0, 0, 1}},
      {"away from every face", {{0.3f, 0.6f, 10}, {0, 0, 1}}, false, 0, {}},
      {"beside the squares", {{1.5f, 0.5f, 10}, {0, 0, -1}}, false, 0, {}},
      {"parallel in the plane", {{-1, 0.5f, 0}, {1, 0, 0}}, false, 0, {}},
      {"starting on the surface", {{0.3f, 0.6f, 0}, {0, 0, -1}}, false, 0, {}},
      {"through the shared diagonal", {{0.5f, 0.5f, 1}, {0, 0, -1}}, true, 1.0f, {0, 0, 1}},
      {"through a corner", {{1, 1, 1}, {0, 0, -1}}, true, 1.0f, {0, 0, 1}},
      {"a zero direction", {{0.3f, 0.6f, 1}, {0, 0, 0}}, false, 0, {}},
  };
  for (const auto& c : cases) {
    // A distance of -7 cannot be a valid hit, so a hit that failed to write the value would be
    // noticed.
    float at = -7.0f;
    Point3 normal;
    EXPECT_EQ(mesh.IntersectRay(c.ray, at, normal) != FALSE, c.hit) << c.name;
    if (!c.hit) continue;
    EXPECT_NEAR(at, c.at, 1e-5f) << c.name;
    ExpectNear(normal, c.normal);
  }
}

TEST(MeshIntersectRay, GivesTheFaceAndBarycentricWeightsOfTheHit) {
  const Mesh mesh = UnitSquare();
  // Falling 3 units moves x by 0.3, so the ray meets the plane at (0.55, 0.75, 0). There y is
  // above x, which makes it face 1.
  const Ray ray{{0.25f, 0.75f, 3}, Point3(0.1f, 0.0f, -1.0f).Normalize()};
  float at;
  Point3 normal, bary;
  DWORD face = 99;
  ASSERT_TRUE(mesh.IntersectRay(ray, at, normal, face, bary));
  EXPECT_EQ(face, 1u);
  const Face& f = mesh.faces()[face];
  const Point3 hit = ray.p + ray.dir * at;
  ExpectNear(hit, Point3(0.55f, 0.75f, 0));
  // The weights belong to the corners in the order v[0], v[1], v[2]; weighting the positions with
  // them must give back the hit point.
  ExpectNear(
      mesh.getVert(f.v[0]) * bary.x + mesh.getVert(f.v[1]) * bary.y + mesh.getVert(f.v[2]) * bary.z,
      hit);
  EXPECT_NEAR(bary.x + bary.y + bary.z, 1.0f, 1e-6f);
}

TEST(MeshIntersectRay, SkipsDegenerateFacesAndFacesOfMissingVertices) {
  Mesh mesh = UnitSquare();
  mesh.faces()[0].setVerts(0, 1, 1);   // no area
  mesh.faces()[1].setVerts(2, 3, 17);  // vertex 17 does not exist
  float at;
  Point3 normal;
  // The point (0.6, 0.3) lies where face 0 used to be and (0.3, 0.6) where face 1 was, so each ray
  // tests one of the two broken faces. Face 1 must be passed over without reading a vertex beyond
  // the four that exist.
  EXPECT_FALSE(mesh.IntersectRay(Ray{{0.6f, 0.3f, 1}, {0, 0, -1}}, at, normal));
  EXPECT_FALSE(mesh.IntersectRay(Ray{{0.3f, 0.6f, 1}, {0, 0, -1}}, at, normal));
}

TEST(MeshBoundingBox, CoversEveryVertexOptionallyTransformed) {
  Mesh mesh;
  EXPECT_TRUE(mesh.getBoundingBox().IsEmpty());
  mesh = UnitSquare(2.0f);
  const Box3 box = mesh.getBoundingBox();
  EXPECT_EQ(box.Min(), Point3(0, 0, 2));
  EXPECT_EQ(box.Max(), Point3(1, 1, 2));
  // The left matrix acts first: corner (1, 1, 2) scales to (2, 2, 4) and then moves to (12, 2, 4).
  // In the other order x would run from 20 to 22.
  const Matrix3 tm = ScaleMatrix(Point3(2, 2, 2)) * TransMatrix(Point3(10, 0, 0));
  const Box3 moved = mesh.getBoundingBox(&tm);
  EXPECT_EQ(moved.Min(), Point3(10, 0, 4));
  EXPECT_EQ(moved.Max(), Point3(12, 2, 4));
}

}  // namespace
