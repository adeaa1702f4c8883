// The ray server: expansion of the top level down to mesh voxels, hits and their intersection
// data, packets, shadow rays, and the end of a frame.
#include <gtest/gtest.h>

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

}  // namespace
