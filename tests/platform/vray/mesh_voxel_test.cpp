// The renderer's channels of a host mesh: layout, map channels, smoothed normals, and the
// checked triangle lookup.
#include <gtest/gtest.h>

#include "vray_test_support.h"

namespace {

using namespace VUtils;

// Two faces folded along the edge 1-2: one in the XY plane, one in the XZ plane.
Mesh FoldedMesh(DWORD smoothing0, DWORD smoothing1) {
  Mesh mesh;
  mesh.setNumVerts(4);
  mesh.setVert(0, Point3(0, 0, 0));
  mesh.setVert(1, Point3(1, 0, 0));
  mesh.setVert(2, Point3(0, 1, 0));
  mesh.setVert(3, Point3(0, 0, 1));
  mesh.setNumFaces(2);
  // Both faces use vertices 0 and 1. In this winding face 0 has the normal +Z, and face 1, (0,0,1)
  // x (1,0,0), has +Y; the expected normals below rest on that.
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.faces()[1].setVerts(0, 3, 1);
  mesh.faces()[0].setSmGroup(smoothing0);
  mesh.faces()[1].setSmGroup(smoothing1);
  mesh.faces()[1].setMatID(3);
  return mesh;
}

std::vector<int> ChannelIds(const MeshVoxel& voxel) {
  std::vector<int> ids;
  // The ids come in storage order, so comparisons with this list check the order of the channels
  // as well as which ones exist.
  for (int c = 0; c < voxel.numChannels; ++c) ids.push_back(voxel.channels[c].channelID);
  return ids;
}

TEST(MeshVoxelBuilder, ChannelsOfAHostMeshWithItsMapsAndFaceInfo) {
  auto plane = vray_test::VoxelOf(vray_test::PlaneMesh(2));
  EXPECT_EQ(ChannelIds(*plane), (std::vector<int>{0, 1, 6, 1001, 2001}));
  EXPECT_EQ(plane->getChannel(VERT_TEX_CHANNEL0 + 1)->depChannelID, FACE_TEX_CHANNEL0 + 1);
  EXPECT_EQ(VoxelVertexBox(*plane).Min(), Point3(-1, -1, 0));

  auto folded = vray_test::VoxelOf(FoldedMesh(0, 0));
  // Without smoothing groups or maps only the three basic channels remain: no 4 and 5 for normals,
  // and no 1001 and 2001.
  EXPECT_EQ(ChannelIds(*folded), (std::vector<int>{0, 1, 6}));
  const auto* info = folded->getChannel(FACE_INFO_CHANNEL)->element<FaceInfoData>(1);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->mtlID, 3);
  EXPECT_EQ(info->flags >> 16, 3u);
}

TEST(MeshVoxelBuilder, SmoothingFacesShareVertexNormalsAndOthersKeepTheirOwn) {
  auto smooth = vray_test::VoxelOf(FoldedMesh(1, 1));
  EXPECT_EQ(ChannelIds(*smooth), (std::vector<int>{0, 1, 6, 4, 5}));
  const MeshChannel* normals = smooth->getChannel(VERT_NORMAL_CHANNEL);
  const MeshChannel* faces = smooth->getChannel(FACE_NORMAL_CHANNEL);
  ASSERT_EQ(normals->numElements, 4);
  // Vertices 0 and 1 are on both faces: between +Z and +Y.
  const Vector shared = normals->elements<Vector>()[0];
  // Both faces are right triangles with legs of 1, so they weigh the same at vertex 0: (0,1,1)
  // divided by the square root of 2 gives 0.7071 in y and z.
  EXPECT_NEAR(shared.y, 0.7071f, 1e-4f);
  EXPECT_NEAR(shared.z, 0.7071f, 1e-4f);
  // Vertex 2 is on face 0 alone, so its normal is that face's, with nothing mixed in.
  EXPECT_EQ(normals->elements<Vector>()[2], Vector(0, 0, 1));
  // With one normal per vertex the normal indices equal the vertex indices: corner 1 of face 1 is
  // vertex 3.
  EXPECT_EQ(faces->elements<FaceTopoData>()[1].v[1], 3);

  auto mixed = vray_test::VoxelOf(FoldedMesh(1, 0));
  const MeshChannel* mixedNormals = mixed->getChannel(VERT_NORMAL_CHANNEL);
  ASSERT_EQ(mixedNormals->numElements, 5);  // four vertex normals, then the flat face's own
  EXPECT_EQ(mixedNormals->elements<Vector>()[4], Vector(0, 1, 0));
  const FaceTopoData flat = mixed->getChannel(FACE_NORMAL_CHANNEL)->elements<FaceTopoData>()[1];
  EXPECT_EQ(flat.v[0], 4);
  EXPECT_EQ(flat.v[2], 4);
  // The face without a smoothing group adds nothing to the vertex normals, so vertex 0 keeps face
  // 0's +Z although face 1 uses it too.
  EXPECT_EQ(mixedNormals->elements<Vector>()[0], Vector(0, 0, 1));
}

TEST(VoxelTriangle, CornersUnderATransformAndRefusalOfBadIndices) {
  auto voxel = vray_test::VoxelOf(FoldedMesh(0, 0));
  Transform tm;
  tm.offs = DVector(10, 0, 0);
  DVector c[3];
  ASSERT_TRUE(VoxelTriangle(*voxel, tm, 1, c));
  // Corner 1 of face 1 is vertex 3 at (0,0,1); the offset of 10 along X moves it to (10,0,1).
  EXPECT_EQ(c[1], DVector(10, 0, 1));
  EXPECT_FALSE(VoxelTriangle(*voxel, tm, 2, c));
  EXPECT_FALSE(VoxelTriangle(*voxel, tm, -1, c));
  // The mesh has vertices 0 to 3, so 4 is the first index past the end. It is written after the
  // voxel was built, so the lookup itself has to check the corners, not just the face number.
  voxel->getChannel(FACE_TOPO_CHANNEL)->elements<FaceTopoData>()[0].v[2] = 4;
  EXPECT_FALSE(VoxelTriangle(*voxel, tm, 0, c));
}

}  // namespace
