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

// An object whose mesh moves along +X by one unit per frame: at time t it is the given mesh
// moved by t / GetTicksPerFrame(). Its triangle meshes are new objects for the caller.
class MovingObject : public GeomObject {
 public:
  explicit MovingObject(const Mesh& mesh) : mesh(mesh) {}
  Class_ID ClassID() override { return Class_ID(0x7e57, 0x3017); }
  int CanConvertToType(Class_ID id) override { return id == triObjectClassID ? 1 : 0; }
  Object* ConvertToType(TimeValue t, Class_ID id) override {
    if (id != triObjectClassID) return nullptr;
    TriObject* tri = TriObjectOf(mesh);
    const float offset = static_cast<float>(t) / static_cast<float>(GetTicksPerFrame());
    for (int v = 0; v < tri->GetMesh().getNumVerts(); ++v) tri->GetMesh().getVert(v).x += offset;
    return tri;
  }
  Mesh mesh;
};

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
