#pragma once
// Meshes and voxels for the renderer stand-in's tests.
#include <memory>

#include "host/mesh_primitives.h"
#include "host/triobj.h"
#include "vray/mesh_voxel_builder.h"

namespace vray_test {

// A triangle object holding a copy of the mesh; deleted by the caller (DeleteThis).
inline TriObject* TriObjectOf(const Mesh& mesh) {
  TriObject* tri = CreateNewTriObject();
  tri->GetMesh() = mesh;
  return tri;
}

// The channels the renderer makes of a host mesh.
inline std::unique_ptr<VUtils::MeshVoxel> VoxelOf(const Mesh& mesh) {
  TriObject* tri = TriObjectOf(mesh);
  VUtils::StaticMeshInfo info;
  info.update(nullptr, tri, 0, nullptr, 0, 1);
  auto voxel = std::make_unique<VUtils::MeshVoxel>();
  VUtils::BuildMeshVoxel(info, *voxel);
  info.freeMem();
  tri->DeleteThis();
  return voxel;
}

inline Mesh BoxMesh(float size) {
  Mesh mesh;
  BuildBoxMesh(mesh, size, size, size);
  return mesh;
}

inline Mesh PlaneMesh(float size) {
  Mesh mesh;
  BuildPlaneMesh(mesh, size, size, 1, 1);
  return mesh;
}

}  // namespace vray_test
