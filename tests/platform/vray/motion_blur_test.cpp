// Motion blur in the renderer stand-in: which leaves a mesh primitive makes with the shutter
// open or shut, where velocities and two transforms put a voxel at a ray's time, and the
// previous points that the mesh info takes during a frame with motion blur.
#include <gtest/gtest.h>

#include <memory>

#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "vray/embree_ray_server.h"
#include "vray/static_mesh_info.h"
#include "vray/vray_core.h"
#include "vray_test_support.h"

namespace {

using namespace VUtils;

// A mesh of one voxel.
class OneVoxel : public MeshInterface {
 public:
  explicit OneVoxel(std::unique_ptr<MeshVoxel> v) : voxel(std::move(v)) {}
  int getNumFrames() override { return 1; }
  void setCurrentFrame(float) override {}
  int getNumVoxels() override { return 1; }
  uint32_t getVoxelFlags(int) override { return MVF_GEOMETRY_VOXEL; }
  Box3 getVoxelBBox(int) override { return VoxelVertexBox(*voxel); }
  MeshVoxel* getVoxel(int i, uint64_t*) override { return i == 0 ? voxel.get() : nullptr; }
  void releaseVoxel(MeshVoxel*, uint64_t*) override {}
  std::unique_ptr<MeshVoxel> voxel;
};

// The quad from -1 to 1 with a velocity channel that moves it `perFrame` along +X a frame.
std::unique_ptr<MeshVoxel> MovingQuad(float perFrame) {
  auto source = vray_test::VoxelOf(vray_test::PlaneMesh(2));
  auto voxel = std::make_unique<MeshVoxel>();
  EXPECT_TRUE(voxel->init(source->numChannels + 1));
  for (int i = 0; i < source->numChannels; ++i) {
    const MeshChannel& from = source->channels[i];
    MeshChannel& to = voxel->channels[i];
    EXPECT_TRUE(to.init(from.elementSize, from.numElements, from.channelID, from.depChannelID, from.type));
    std::copy_n(static_cast<const char*>(from.data), from.elementSize * from.numElements, static_cast<char*>(to.data));
  }
  MeshChannel& velocities = voxel->channels[source->numChannels];
  const int count = voxel->getChannel(VERT_GEOM_CHANNEL)->numElements;
  EXPECT_TRUE(velocities.init(12, count, VERT_VELOCITY_CHANNEL, FACE_TOPO_CHANNEL, CHANNEL_VECTORS));
  for (int i = 0; i < count; ++i)
    velocities.elements<Vector>()[i] = Vector(perFrame, 0, 0) * (static_cast<float>(GetTicksPerFrame()) * VELOCITY_UNIT);
  return voxel;
}

// The leaf a ray straight down onto (x, 0.5) hits at the time, or null.
GenericPrimitive* LeafBelow(EmbreeRayServer& rs, double x, float time) {
  RSRay ray;
  ray.p = DVector(x, 0.5, 5);
  ray.dir = Vector(0, 0, -1);
  ray.time = time;
  IntersectionData isData;
  rs.findIntersection(ray, isData);
  return ray.primitive;
}

// The quad moves 4 units a frame by its velocities; the shutter opens half a frame before the
// frame and closes half a frame after. A second quad at y = 0 moves by its two transforms from
// x = 20 to x = 30.
TEST(MotionBlur, VelocitiesAndTwoTransformsPlaceTheVoxelAtTheRaysTime) {
  OneVoxel byVelocity(MovingQuad(4.0f));
  OneVoxel byTransform(vray_test::VoxelOf(vray_test::PlaneMesh(2)));
  FrameData frame;
  frame.shutterOpen = -0.5f;
  frame.shutterClose = 0.5f;
  StaticMeshInterfacePrimitive first, second;
  Transform from, to;
  from.offs = DVector(20, 0, 0);
  to.offs = DVector(30, 0, 0);
  first.init(&byVelocity, Transform(), &frame, nullptr);
  second.init(&byTransform, from, to, &frame, nullptr);
  EmbreeRayServer rs;
  rs.insertPrimitive(0, &first, nullptr, rs.getCurrentIndex());
  rs.insertPrimitive(0, &second, nullptr, rs.getCurrentIndex());
  std::string error;
  ASSERT_TRUE(rs.commit(error)) << error;
  const struct {
    float time;
    double velocityX, transformX;
  } cases[] = {{0.0f, -2, 20}, {0.5f, 0, 25}, {1.0f, 2, 30}};
  for (const auto& c : cases) {
    GenericPrimitive* hit = LeafBelow(rs, c.velocityX + 0.9, c.time);
    ASSERT_NE(hit, nullptr) << c.time;
    EXPECT_EQ(hit->type(), PRIM_TYPE_MOTION_BLUR_MESH_VOXEL);
    EXPECT_EQ(LeafBelow(rs, c.velocityX - 1.1, c.time), nullptr) << c.time;
    ASSERT_NE(LeafBelow(rs, c.transformX + 0.9, c.time), nullptr) << c.time;
    EXPECT_EQ(LeafBelow(rs, c.transformX - 1.1, c.time), nullptr) << c.time;
    // The normals follow the moved corners.
    RSRay ray;
    ray.p = DVector(c.velocityX + 0.9, 0.5, 5);
    ray.dir = Vector(0, 0, -1);
    ray.time = c.time;
    IntersectionData isData;
    rs.findIntersection(ray, isData);
    EXPECT_EQ(ray.primitive->getGNormal(ray), Vector(0, 0, 1));
  }
  rs.endFrame();
}

// With the shutter shut the same primitive makes a static leaf that stays where it is.
TEST(MotionBlur, WithoutMotionBlurNothingMoves) {
  OneVoxel byVelocity(MovingQuad(4.0f));
  FrameData frame;
  StaticMeshInterfacePrimitive prim;
  prim.init(&byVelocity, Transform(), &frame, nullptr);
  EmbreeRayServer rs;
  rs.insertPrimitive(0, &prim, nullptr, rs.getCurrentIndex());
  std::string error;
  ASSERT_TRUE(rs.commit(error)) << error;
  GenericPrimitive* hit = LeafBelow(rs, 0.9, 1.0f);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->type(), PRIM_TYPE_STATIC_MESH_VOXEL);
  rs.endFrame();
}

// During a frame with motion blur an update that asks for no previous points gets them, with
// the node's own motion: a node moving 2 units a frame along +X over a mesh moving 1.
TEST(MotionBlur, PreviousPointsDuringAFrameWithMotionBlurShowTheNodesMotion) {
  host_testing::ResetHost();
  auto* moving = new vray_test::MovingObject(vray_test::BoxMesh(2));
  INode* node = GetCOREInterface()->CreateObjectNode(moving);
  node->SetTransformKeys({{0, Point3(0, 0, 0), Point3(), Point3(1, 1, 1)}, {480, Point3(6, 0, 0), Point3(), Point3(1, 1, 1)}});
  StaticMeshInfo info;
  ASSERT_TRUE(info.update(node, moving, 320, nullptr, 0, 0));
  for (int v = 0; v < 8; ++v) EXPECT_EQ(info.getPrevVert(v), info.getVert(v)) << v;
  SetFrameHasMotionBlur(true);
  ASSERT_TRUE(info.update(node, moving, 320, nullptr, 0, 0));
  SetFrameHasMotionBlur(false);
  for (int v = 0; v < 8; ++v) EXPECT_EQ(info.getPrevVert(v), info.getVert(v) - Vector(3, 0, 0)) << v;
  info.freeMem();
  host_testing::ResetHost();
}

}  // namespace
