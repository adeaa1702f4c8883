#pragma once
// A host object evaluated as a triangle mesh at one time and converted into the renderer's
// mesh channels: a mesh of one frame and one geometry voxel.
#include "host/color.h"
#include "host/interval.h"
#include "vray/static_mesh_info.h"

class INode;

namespace lumivane {

class SingleMesh : public VUtils::MeshInterface {
 public:
  VUtils::StaticMeshInfo meshInfo;
  VUtils::MeshVoxel meshChannels;
  Box3 localBox;

  // Evaluates the node at time; an object that cannot become a triangle mesh leaves the mesh
  // without channels and with an empty box, so it renders nothing. False when the channels
  // could not be had for want of memory (the mesh then renders nothing too).
  bool Build(INode* node, TimeValue time);

  int getNumFrames() override { return 1; }
  void setCurrentFrame(float) override {}
  int getNumVoxels() override { return 1; }
  uint32_t getVoxelFlags(int) override { return VUtils::MVF_GEOMETRY_VOXEL; }
  Box3 getVoxelBBox(int) override { return localBox; }
  VUtils::MeshVoxel* getVoxel(int, uint64_t* = nullptr) override { return &meshChannels; }
  void releaseVoxel(VUtils::MeshVoxel*, uint64_t* = nullptr) override {}
};

// Fills the channel set from the mesh info under transform T, in the order of the channel
// table: vertices, faces, face info, object info, the supported map channels, normals (when
// smoothed) and velocities. False when the channels cannot be had (the set is then empty).
bool FillMeshChannels(const VUtils::StaticMeshInfo& meshInfo, const Matrix3& T, VUtils::MeshVoxel& channels,
                      const Color& color);

}  // namespace lumivane
