// The channels of a host mesh as the connector fills them, and single meshes of host objects.
#include <gtest/gtest.h>

#include "host/camera.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "single_mesh.h"
#include "vray_test_support.h"

namespace {

using namespace lumivane;
using namespace VUtils;

// Checks how host geometry becomes the channels of a voxel. A StaticMeshInfo is updated from an
// object at a given time, FillMeshChannels then writes its data into a MeshVoxel under a
// transform, and the tests read the channels back as rows or as typed elements. The info has to be
// updated before the channels are filled. The later tests let a SingleMesh do the whole way from a
// node.
struct ChannelRow {
  int id, depends, type, elementSize, count;
  bool operator==(const ChannelRow&) const = default;
};

// Reduces the channels to comparable rows in their stored order. The ownership bit is checked on
// each channel and then masked out, so the type column holds the element type alone.
std::vector<ChannelRow> Rows(const MeshVoxel& voxel) {
  std::vector<ChannelRow> rows;
  for (int c = 0; c < voxel.numChannels; ++c) {
    const MeshChannel& ch = voxel.channels[c];
    rows.push_back({ch.channelID, ch.depChannelID, ch.type & ~CHANNEL_OWNS_DATA, ch.elementSize, ch.numElements});
    EXPECT_TRUE(ch.type & CHANNEL_OWNS_DATA) << "channel " << ch.channelID;
  }
  return rows;
}

// A quad of two faces with map channels 1 and 3, material ids 1 and 2.
Mesh QuadMesh(DWORD smoothing) {
  Mesh mesh;
  BuildPlaneMesh(mesh, 2, 2, 1, 1);
  // Makes room for the map channels 0 to 3 and so has to come before channel 3 is switched on.
  mesh.setNumMaps(4);
  mesh.setMapSupport(3);
  // One vertex, against four in channel 1, so that the two cannot be mixed up in the rows. Channel
  // 2 is never switched on and must leave no row.
  mesh.setNumMapVerts(3, 1);
  for (int f = 0; f < 2; ++f) {
    mesh.faces()[f].setSmGroup(smoothing);
    mesh.faces()[f].setMatID(static_cast<MtlID>(f + 1));
  }
  return mesh;
}

class Channels : public ::testing::Test {
 protected:
  // A failed ASSERT in here returns from Fill but not from the calling test.
  void Fill(const Mesh& mesh, const Matrix3& T = Matrix3(), Color color = Color(0.2f, 0.4f, 0.6f)) {
    tri = vray_test::TriObjectOf(mesh);
    info.update(nullptr, tri, 0, nullptr, 0, 1);
    ASSERT_TRUE(FillMeshChannels(info, T, voxel, color));
  }
  void TearDown() override {
    info.freeMem();
    // Null in a test that updates the info from an object of its own.
    if (tri) tri->DeleteThis();
  }
  TriObject* tri = nullptr;
  StaticMeshInfo info;
  MeshVoxel voxel;
};

TEST_F(Channels, InTheOrderOfTheChannelTableWithoutSmoothing) {
  Fill(QuadMesh(0));
  // The map channels show the numbering: channel 3 has its vertices in 1003, one element of 12
  // bytes, and its depends column names 2003, the two faces that index them.
  EXPECT_EQ(Rows(voxel), (std::vector<ChannelRow>{{0, 1, 1, 12, 4},
                                                  {1, 0, 2, 12, 2},
                                                  {6, 0, 8, 12, 2},
                                                  {3, 0, 4, 20, 1},
                                                  {1001, 2001, 1, 12, 4},
                                                  {2001, 0, 2, 12, 2},
                                                  {1003, 2003, 1, 12, 1},
                                                  {2003, 0, 2, 12, 2},
                                                  {7, 1, 1, 12, 4}}));
  const auto* info1 = voxel.getChannel(FACE_INFO_CHANNEL)->element<FaceInfoData>(1);
  EXPECT_EQ(info1->mtlID, 2);
  EXPECT_EQ(info1->flags >> 16, 2u);
  const ObjectInfoData& object = *voxel.getChannel(OBJECT_INFO_CHANNEL)->elements<ObjectInfoData>();
  EXPECT_EQ(object.color[1], 0.4f);
  EXPECT_EQ(object.smoothFlags, 0);
  EXPECT_EQ(object.mirror, 0);
  // The velocity channel is there for an object at rest too, filled with zeros.
  for (int v = 0; v < 4; ++v) EXPECT_EQ(voxel.getChannel(VERT_VELOCITY_CHANNEL)->elements<Vector>()[v], Vector());
}

TEST_F(Channels, SmoothedNormalsComeBeforeTheVelocities) {
  Fill(QuadMesh(1));
  std::vector<int> ids;
  for (const ChannelRow& row : Rows(voxel)) ids.push_back(row.id);
  // The same quad in smoothing group 1 gains the channels 4 and 5, placed after the map channels
  // and before the velocities in 7.
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 6, 3, 1001, 2001, 1003, 2003, 4, 5, 7}));
  EXPECT_EQ(voxel.getChannel(VERT_NORMAL_CHANNEL)->depChannelID, FACE_NORMAL_CHANNEL);
  EXPECT_EQ(voxel.getChannel(OBJECT_INFO_CHANNEL)->elements<ObjectInfoData>()->smoothFlags, 1);
  EXPECT_EQ(voxel.getChannel(VERT_NORMAL_CHANNEL)->elements<Vector>()[0], Vector(0, 0, 1));
}

TEST_F(Channels, TheTransformMovesPointsAndMirrorsNormals) {
  // Scales first, then moves: corner (-1, -1, 0) goes to (-2, -2, 0) and on to (-2, -2, 5). The
  // determinant 2 x 2 x -1 = -4 is negative, which sets the mirror flag.
  const Matrix3 mirror = ScaleMatrix(Point3(2, 2, -1)) * TransMatrix(Point3(0, 0, 5));
  Fill(QuadMesh(1), mirror);
  EXPECT_EQ(voxel.getChannel(VERT_GEOM_CHANNEL)->elements<Vector>()[0], Vector(-2, -2, 5));
  EXPECT_EQ(voxel.getChannel(OBJECT_INFO_CHANNEL)->elements<ObjectInfoData>()->mirror, 1);
  // The mirrored quad faces down; its normals follow (cofactors, negated, normalised).
  EXPECT_EQ(voxel.getChannel(VERT_NORMAL_CHANNEL)->elements<Vector>()[0], Vector(0, 0, -1));
}

// Velocities point back along the motion: (T x point - T x previous point) x 160 x -0.125. A
// box moving one unit a frame along X under a transform that doubles X moves 2 units a frame.
TEST_F(Channels, VelocitiesAreTheTransformedMotionTimesMinusAnEighthOfAFrame) {
  vray_test::MovingObject moving(vray_test::BoxMesh(2));
  ASSERT_TRUE(info.update(nullptr, &moving, 480, nullptr, 1, 0));
  ASSERT_TRUE(FillMeshChannels(info, ScaleMatrix(Point3(2, 1, 1)) * TransMatrix(Point3(0, 0, 7)), voxel, Color()));
  const MeshChannel* velocities = voxel.getChannel(VERT_VELOCITY_CHANNEL);
  ASSERT_EQ(velocities->numElements, 8);
  // 2 x 160 x -0.125 = -40 along X. The move by 7 in z is in both points and cancels out.
  for (int v = 0; v < 8; ++v) EXPECT_EQ(velocities->elements<Vector>()[v], Vector(-40, 0, 0)) << v;
}

class SingleMeshOfNode : public ::testing::Test {
 protected:
  void SetUp() override { host_testing::ResetHost(); }
  void TearDown() override { host_testing::ResetHost(); }
};

TEST_F(SingleMeshOfNode, ABoxWithItsLocalBoxAndWireColour) {
  TriObject* tri = vray_test::TriObjectOf(vray_test::BoxMesh(2));
  INode* node = GetCOREInterface()->CreateObjectNode(tri);
  // Moved by 50 so that the box below shows whether the node's transform gets into the mesh.
  node->SetNodeTM(0, TransMatrix(Point3(50, 0, 0)));
  node->SetWireColor(0x00FF0000);  // blue
  SingleMesh mesh;
  mesh.Build(node, 0);
  EXPECT_EQ(mesh.getNumFrames(), 1);
  EXPECT_EQ(mesh.getNumVoxels(), 1);
  EXPECT_EQ(mesh.getVoxelFlags(0), MVF_GEOMETRY_VOXEL);
  EXPECT_EQ(mesh.getVoxelBBox(0).Min(), Point3(-1, -1, 0));  // object space
  // The voxel is the member itself, not a copy, so the pointer is good as long as the SingleMesh.
  EXPECT_EQ(mesh.getVoxel(0), &mesh.meshChannels);
  EXPECT_EQ(mesh.meshChannels.index, 0);
  // With neither map channels nor smoothing, what is left is points, faces, face infos, object
  // info and velocities.
  EXPECT_EQ(mesh.meshChannels.numChannels, 5);
  const ObjectInfoData& object = *mesh.meshChannels.getChannel(OBJECT_INFO_CHANNEL)->elements<ObjectInfoData>();
  EXPECT_FLOAT_EQ(object.color[2], 1.0f);
  EXPECT_FLOAT_EQ(object.color[0], 0.0f);
}

TEST_F(SingleMeshOfNode, AnObjectThatIsNoMeshRendersNothing) {
  INode* node = GetCOREInterface()->CreateObjectNode(
      static_cast<Object*>(GetCOREInterface()->CreateInstance(CAMERA_CLASS_ID, kHostCameraClassID)));
  SingleMesh mesh;
  // Build reports nothing for an object without a mesh; an empty box and zero channels are how a
  // caller can tell.
  mesh.Build(node, 0);
  EXPECT_TRUE(mesh.getVoxelBBox(0).IsEmpty());
  EXPECT_EQ(mesh.meshChannels.numChannels, 0);
}

}  // namespace
