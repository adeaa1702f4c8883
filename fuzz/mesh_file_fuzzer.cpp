// The mesh file reader as a mesh proxy uses it: the file loads, then every frame's voxels are
// taken with their boxes, faces, corners and normals, as the renderer reads them.
#include <string>

#include "fuzz_host.h"
#include "vray/mesh_file.h"
#include "vray/mesh_interface.h"
#include "vray/mesh_voxel_builder.h"

using namespace VUtils;

namespace {

void ReadVoxel(const MeshVoxel& voxel) {
  VoxelVertexBox(voxel);
  const MeshChannel* faces = voxel.getChannel(FACE_TOPO_CHANNEL);
  const MeshChannel* normals = voxel.getChannel(VERT_NORMAL_CHANNEL);
  const MeshChannel* faceNormals = voxel.getChannel(FACE_NORMAL_CHANNEL);
  const int faceCount = faces ? faces->numElements : 0;
  for (int f = -1; f <= faceCount; ++f) {
    DVector corners[3];
    VoxelTriangle(voxel, Transform(), f, corners);
    const FaceTopoData* face = faceNormals ? faceNormals->element<FaceTopoData>(f) : nullptr;
    if (face && normals)
      for (int k = 0; k < 3; ++k) normals->element<Vector>(face->v[k]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_host::Start();
  const std::string path = fuzz_host::WriteInput("mesh.vrmesh", data, size);
  MeshFile* file = newDefaultMeshFile(path.c_str());
  std::string error;
  if (file && file->load(&error)) {
    for (int frame = -1; frame <= file->getNumFrames(); ++frame) {
      file->setCurrentFrame(static_cast<float>(frame));
      for (int v = -1; v <= file->getNumVoxels(); ++v) {
        file->getVoxelFlags(v);
        file->getVoxelBBox(v);
        if (MeshVoxel* voxel = file->getVoxel(v)) {
          ReadVoxel(*voxel);
          file->releaseVoxel(voxel);
        }
      }
    }
  }
  deleteDefaultMeshFile(file);
  fuzz_host::Reset();
  return 0;
}
