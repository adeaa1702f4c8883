// The ray server: expansion of the top level down to mesh voxels, hits and their intersection
// data, packets, shadow rays, and the end of a frame.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "vray/embree_ray_server.h"
#include "vray_test_support.h"

namespace {

using namespace VUtils;

// A mesh of one voxel that counts how often the voxel is taken and given back.
class CountingMesh : public MeshInterface {
 public:
  explicit CountingMesh(std::unique_ptr<MeshVoxel> v) : voxel(std::move(v)) {}
  int getNumFrames() override { return 1; }
  void setCurrentFrame(float) override {}
  int getNumVoxels() override { return 1; }
  uint32_t getVoxelFlags(int) override { return MVF_GEOMETRY_VOXEL; }
  Box3 getVoxelBBox(int) override { return VoxelVertexBox(*voxel); }
  MeshVoxel* getVoxel(int i, uint64_t*) override {
    ++taken;
    return i == 0 ? voxel.get() : nullptr;
  }
  void releaseVoxel(MeshVoxel*, uint64_t*) override { ++released; }
  std::unique_ptr<MeshVoxel> voxel;
  int taken = 0, released = 0;
};

// A top-level primitive standing for copies of one mesh, one per translation; it records the
// intersection-data calls it gets.
class Bunch : public DynamicPrimitive<StaticBox> {
 public:
  Bunch(MeshInterface& mesh, const std::vector<Point3>& offsets) : entries(offsets.size()) {
    for (size_t i = 0; i < offsets.size(); ++i) {
      Transform tm;
      tm.offs = DVector(offsets[i]);
      entries[i].init(&mesh, tm, nullptr, this);
    }
  }
  int type() const override { return 0x7e57; }
  void getBBox(StaticBox&) override {}
  void expand(RayServer* rs, int threadIndex) override {
    for (size_t i = 0; i < entries.size(); ++i) rs->insertPrimitive(threadIndex, &entries[i], this, static_cast<int>(i));
  }
  void collapse(RayServer* rs, int threadIndex) override {
    ++collapses;
    for (auto& entry : entries) rs->removePrimitive(threadIndex, &entry);
  }
  void getIntersectionData(const RSRay& ray, IntersectionData& isData) override {
    ++singleFills;
    isData.primitive = ray.primitive;
    isData.wpointCoeff = ray.t;
  }
  void getIntersectionData(RSRayPacket& packet, const int* rayIndices, int count) override {
    packetFills.emplace_back(rayIndices, rayIndices + count);
    for (int i = 0; i < count; ++i) packet.isData[rayIndices[i]].primitive = packet.rays[rayIndices[i]].primitive;
  }
  // The entry a leaf belongs to.
  int EntryOf(GenericPrimitive* leaf) const { return leaf && leaf->owner && leaf->owner->owner == this ? leaf->owner->ownerIndex : -1; }

  std::vector<StaticMeshInterfacePrimitive> entries;
  int singleFills = 0, collapses = 0;
  std::vector<std::vector<int>> packetFills;
};

RSRay DownAt(float x, float y) {
  RSRay ray;
  ray.p = DVector(x, y, 5);
  ray.dir = Vector(0, 0, -1);
  return ray;
}

class RayServerTest : public ::testing::Test {
 protected:
  // Three unit-square planes (from -1 to 1) at x = 0, 10 and 20.
  RayServerTest() : quad(vray_test::VoxelOf(vray_test::PlaneMesh(2))), bunch(quad, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}) {}
  void Build() {
    rs.insertPrimitive(0, &bunch, nullptr, rs.getCurrentIndex());
    std::string error;
    ASSERT_TRUE(rs.commit(error)) << error;
  }

  CountingMesh quad;
  Bunch bunch;
  EmbreeRayServer rs;
};

TEST_F(RayServerTest, ExpandsTheTopLevelDownToVoxelLeavesSharingOneMeshScene) {
  EXPECT_EQ(rs.getCurrentIndex(), 0);
  Build();
  EXPECT_EQ(rs.getCurrentIndex(), 1);
  EXPECT_EQ(bunch.owner, nullptr);
  EXPECT_EQ(bunch.ownerIndex, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bunch.entries[i].owner, &bunch);
    EXPECT_EQ(bunch.entries[i].ownerIndex, i);
  }
  EXPECT_EQ(rs.leafCount(), 3);
  EXPECT_EQ(rs.sharedMeshCount(), 1);
  EXPECT_EQ(quad.taken, 3);
}

TEST_F(RayServerTest, AHitNamesItsLeafFaceDistanceAndCornerWeights) {
  Build();
  RSRay ray = DownAt(10.5f, -0.25f);
  IntersectionData isData;
  ASSERT_TRUE(rs.findIntersection(ray, isData));
  EXPECT_EQ(ray.primitive->type(), PRIM_TYPE_STATIC_MESH_VOXEL);
  EXPECT_EQ(bunch.EntryOf(ray.primitive), 1);
  EXPECT_EQ(ray.primitive->ownerIndex, 0);  // the mesh's voxel 0
  EXPECT_EQ(TopLevelPrimitive(ray.primitive), &bunch);
  EXPECT_EQ(bunch.singleFills, 1);
  EXPECT_EQ(isData.primitive, ray.primitive);
  EXPECT_NEAR(ray.t, 5.0, 1e-5);
  EXPECT_NEAR(isData.wpointCoeff, 5.0, 1e-5);

  // The weights rebuild the hit point from the face's corners.
  DVector corners[3];
  ASSERT_TRUE(VoxelTriangle(*quad.voxel, bunch.entries[1].getTransform(), ray.faceIndex, corners));
  EXPECT_NEAR(ray.bary.x + ray.bary.y + ray.bary.z, 1.0f, 1e-6f);
  const DVector p = corners[0] * ray.bary.x + corners[1] * ray.bary.y + corners[2] * ray.bary.z;
  EXPECT_NEAR(p.x, 10.5, 1e-5);
  EXPECT_NEAR(p.y, -0.25, 1e-5);
  EXPECT_NEAR(p.z, 0.0, 1e-5);
  EXPECT_EQ(ray.primitive->getGNormal(ray), Vector(0, 0, 1));

  RSRay miss = DownAt(5.0f, 0.0f);
  EXPECT_FALSE(rs.findIntersection(miss, isData));
  EXPECT_EQ(miss.primitive, nullptr);
}

TEST_F(RayServerTest, APacketFillsTheRaysOfEachTopLevelPrimitiveInOneCall) {
  Build();
  RSRayPacket packet;
  packet.count = 5;
  const float xs[] = {0.0f, 5.0f, 10.0f, 15.0f, 20.0f};
  for (int i = 0; i < 5; ++i) packet.rays[i] = DownAt(xs[i], 0.5f);
  rs.findIntersections(packet);
  const int entries[] = {0, -1, 1, -1, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bunch.EntryOf(packet.rays[i].primitive), entries[i]) << "ray " << i;
    EXPECT_EQ(packet.isData[i].primitive, packet.rays[i].primitive) << "ray " << i;
  }
  EXPECT_EQ(bunch.packetFills, (std::vector<std::vector<int>>{{0, 2, 4}}));
}

TEST_F(RayServerTest, ShadowRaysSeeAnythingBetweenTheirEnds) {
  Build();
  RSRay ray = DownAt(0.0f, 0.0f);
  EXPECT_TRUE(rs.isOccluded(ray));
  ray.tmax = 4.0f;  // stops above the plane
  EXPECT_FALSE(rs.isOccluded(ray));
  EXPECT_FALSE(rs.isOccluded(DownAt(5.0f, 0.0f)));
}

TEST_F(RayServerTest, TheEndOfAFrameCollapsesTheTopLevelAndForgetsItsLeaves) {
  Build();
  rs.endFrame();
  EXPECT_EQ(bunch.collapses, 1);
  EXPECT_EQ(quad.released, quad.taken);
  EXPECT_EQ(rs.leafCount(), 0);
  EXPECT_EQ(rs.getCurrentIndex(), 0);
  RSRay ray = DownAt(0.0f, 0.0f);
  IntersectionData isData;
  EXPECT_FALSE(rs.findIntersection(ray, isData));
  // The next frame builds again.
  Build();
  EXPECT_TRUE(rs.findIntersection(ray, isData));
}

TEST(RayServer, FacesOutsideTheirVerticesAndEmptyMeshesAreNeverHit) {
  auto broken = vray_test::VoxelOf(vray_test::PlaneMesh(2));
  FaceTopoData* faces = broken->getChannel(FACE_TOPO_CHANNEL)->elements<FaceTopoData>();
  faces[0].v[1] = 1000;
  faces[1].v[2] = -7;
  CountingMesh brokenMesh(std::move(broken));
  CountingMesh emptyMesh(std::make_unique<MeshVoxel>());
  Bunch brokenBunch(brokenMesh, {{0, 0, 0}}), emptyBunch(emptyMesh, {{10, 0, 0}});
  EmbreeRayServer rs;
  rs.insertPrimitive(0, &brokenBunch, nullptr, 0);
  rs.insertPrimitive(0, &emptyBunch, nullptr, 1);
  std::string error;
  ASSERT_TRUE(rs.commit(error)) << error;
  for (float x : {-0.5f, 0.5f, 10.0f}) {
    RSRay ray = DownAt(x, 0.0f);
    IntersectionData isData;
    EXPECT_FALSE(rs.findIntersection(ray, isData)) << x;
  }
}

// A bunch of one mesh under given transforms.
class TransformedBunch : public Bunch {
 public:
  TransformedBunch(MeshInterface& mesh, const std::vector<Transform>& transforms) : Bunch(mesh, {}) {
    entries = std::vector<StaticMeshInterfacePrimitive>(transforms.size());
    for (size_t i = 0; i < transforms.size(); ++i) entries[i].init(&mesh, transforms[i], nullptr, this);
  }
};

Transform Scaled(const Vector& scale, const Point3& at) {
  Transform tm;
  tm.m[0] = Vector(scale.x, 0, 0);
  tm.m[1] = Vector(0, scale.y, 0);
  tm.m[2] = Vector(0, 0, scale.z);
  tm.offs = DVector(at);
  return tm;
}

// Embree stops the program on a ray beyond about 1.8e18 in any coordinate, in the world or in
// an instance it enters: meshes scaled to nothing or flattened, seen from far away, and rays
// that start too far are kept from it.
TEST(RayServer, RaysStayWithinTheRangeEmbreeTakesInEveryInstance) {
  CountingMesh box(vray_test::VoxelOf(vray_test::BoxMesh(2)));  // -1..1 across, 0..2 up
  TransformedBunch bunch(box, {
                                  Scaled(Vector(1e-14f, 1e-14f, 1e-14f), Point3(0, 0, 0)),
                                  Scaled(Vector(0, 0, 0), Point3(10, 0, 0)),
                                  Scaled(Vector(1, 1, 0), Point3(20, 0, 0)),  // flat
                                  Scaled(Vector(1, 1, 1), Point3(30, 0, 0)),
                              });
  EmbreeRayServer rs;
  rs.setRayOriginReach(1e6);
  rs.insertPrimitive(0, &bunch, nullptr, 0);
  std::string error;
  ASSERT_TRUE(rs.commit(error)) << error;
  // The meshes that no instance can carry rays from a million units into have their own
  // world-space scenes; the plain box keeps its instance.
  EXPECT_EQ(rs.worldSpaceLeafCount(), 3);
  // Each ray passes through its mesh's box. A box of 1e-14 is below what single precision
  // resolves a million units away: hit or not, the ray is traced.
  const int kEither = -2;
  const struct {
    float x;
    int entry;  // -1: nothing
  } cases[] = {{0.0f, kEither}, {10.0f, -1}, {20.5f, 2}, {30.5f, 3}};
  for (const auto& c : cases) {
    RSRay ray;
    ray.p = DVector(c.x, 0, 1e6);
    ray.dir = Vector(0, 0, -1);
    IntersectionData isData;
    const bool hit = rs.findIntersection(ray, isData);
    RSRayPacket packet;
    packet.count = 1;
    packet.rays[0] = ray;
    rs.findIntersections(packet);
    const bool occluded = rs.isOccluded(ray);
    if (c.entry == kEither) continue;
    EXPECT_EQ(hit, c.entry >= 0) << c.x;
    EXPECT_EQ(bunch.EntryOf(ray.primitive), c.entry) << c.x;
    if (c.entry == 2) {
      EXPECT_NEAR(ray.t, 1e6, 1.0) << "the flat box lies at height 0";
    }
    EXPECT_EQ(bunch.EntryOf(packet.rays[0].primitive), c.entry) << c.x;
    EXPECT_EQ(occluded, c.entry >= 0) << c.x;
  }
  // Rays beyond the range, or no numbers, hit nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const RSRay beyond[] = {
      [] { RSRay r; r.p = DVector(30.5, 0, 1.9e18); r.dir = Vector(0, 0, -1); return r; }(),
      [] { RSRay r; r.p = DVector(30.5, 0, 5); r.dir = Vector(0, 0, -2e18f); return r; }(),
      [nan] { RSRay r; r.p = DVector(nan, 0, 5); r.dir = Vector(0, 0, -1); return r; }(),
      [nan] { RSRay r; r.p = DVector(30.5, 0, 5); r.dir = Vector(0, nan, -1); return r; }(),
      [nan] { RSRay r; r.p = DVector(30.5, 0, 5); r.dir = Vector(0, 0, -1); r.tmax = nan; return r; }(),
  };
  for (const RSRay& b : beyond) {
    RSRay ray = b;
    IntersectionData isData;
    EXPECT_FALSE(rs.findIntersection(ray, isData));
    EXPECT_FALSE(rs.isOccluded(ray));
    RSRayPacket packet;
    packet.count = 2;
    packet.rays[0] = b;
    packet.rays[1].p = DVector(30.5, 0, 5);
    packet.rays[1].dir = Vector(0, 0, -1);
    rs.findIntersections(packet);
    EXPECT_EQ(packet.rays[0].primitive, nullptr);
    EXPECT_EQ(bunch.EntryOf(packet.rays[1].primitive), 3);
  }
}

// Rays that start far away meet a box far on the other side: its instance would carry them
// beyond the range, so it is placed in world space, and still hit.
TEST(RayServer, FarRaysReachFarMeshes) {
  CountingMesh box(vray_test::VoxelOf(vray_test::BoxMesh(2)));
  TransformedBunch bunch(box, {Scaled(Vector(1, 1, 1), Point3(0, 0, -1e18f))});
  EmbreeRayServer rs;
  rs.setRayOriginReach(1e18);
  rs.insertPrimitive(0, &bunch, nullptr, 0);
  std::string error;
  ASSERT_TRUE(rs.commit(error)) << error;
  EXPECT_EQ(rs.worldSpaceLeafCount(), 1);
  RSRay ray;
  ray.p = DVector(0, 0, 1e18);
  ray.dir = Vector(0, 0, -1);
  IntersectionData isData;
  EXPECT_TRUE(rs.findIntersection(ray, isData));
  EXPECT_EQ(bunch.EntryOf(ray.primitive), 0);
}

}  // namespace
