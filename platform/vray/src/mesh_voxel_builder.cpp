/*
 * Copies a host triangle mesh into the channels of a single voxel. BuildMeshVoxel first works out
 * how many channels it needs, then walks a pointer through them: points, faces, face info, a pair
 * for each supported map and a pair for smoothed normals. The count and the walk must agree, or
 * the pointer runs off the array. When a channel cannot be set up the voxel is freed and false
 * returned. VoxelVertexBox goes the other way and measures the points of a filled voxel.
 */
#include "vray/mesh_voxel_builder.h"

#include <algorithm>

#include "host/mesh.h"

namespace VUtils {

namespace {
int SupportedMaps(const Mesh& mesh) {
  int count = 0;
  for (int m = 0; m < mesh.getNumMaps(); ++m) count += mesh.mapSupport(m) ? 1 : 0;
  return count;
}

// Map m takes the channel ids at base plus m, so map 1 uses VERT_TEX_CHANNEL0 + 1 and
// FACE_TEX_CHANNEL0 + 1. On failure the channels are left as they are, and the caller frees the
// whole voxel.
bool FillMap(const Mesh& mesh, int m, MeshChannel& verts, MeshChannel& faces) {
  const int numFaces = mesh.getNumFaces();
  if (!verts.init(sizeof(Vector), mesh.getNumMapVerts(m), VERT_TEX_CHANNEL0 + m, FACE_TEX_CHANNEL0 + m, CHANNEL_VECTORS) ||
      !faces.init(sizeof(FaceTopoData), numFaces, FACE_TEX_CHANNEL0 + m, FACE_TOPO_CHANNEL, CHANNEL_FACES))
    return false;
  std::copy_n(mesh.mapVerts(m), verts.numElements, verts.elements<Vector>());
  const TVFace* tv = mesh.mapFaces(m);
  auto* out = faces.elements<FaceTopoData>();
  for (int f = 0; f < numFaces; ++f)
    for (int k = 0; k < 3; ++k) out[f].v[k] = static_cast<int32_t>(tv[f].t[k]);
  return true;
}
}  // namespace

bool BuildMeshVoxel(const StaticMeshInfo& info, MeshVoxel& voxel) {
  const Mesh* mesh = info.getMesh();
  const bool smoothed = info.hasSmoothedNormals();
  // Two supported maps and smoothed normals give 3 + 2 * 2 + 2 = 9 channels. The null test has to
  // come first because SupportedMaps reads the mesh.
  if (mesh == nullptr || !voxel.init(3 + 2 * SupportedMaps(*mesh) + (smoothed ? 2 : 0))) return false;
  const int numVerts = mesh->getNumVerts(), numFaces = mesh->getNumFaces();
  MeshChannel* channel = voxel.channels;
  MeshChannel& verts = *channel++;
  MeshChannel& faces = *channel++;
  MeshChannel& faceInfo = *channel++;
  if (!verts.init(sizeof(Vector), numVerts, VERT_GEOM_CHANNEL, FACE_TOPO_CHANNEL, CHANNEL_VECTORS) ||
      !faces.init(sizeof(FaceTopoData), numFaces, FACE_TOPO_CHANNEL, VERT_GEOM_CHANNEL, CHANNEL_FACES) ||
      !faceInfo.init(sizeof(FaceInfoData), numFaces, FACE_INFO_CHANNEL, FACE_TOPO_CHANNEL, CHANNEL_FACE_INFO)) {
    voxel.freeMem();
    return false;
  }
  std::copy_n(mesh->verts(), numVerts, verts.elements<Vector>());
  const Face* hostFaces = mesh->faces();
  for (int f = 0; f < numFaces; ++f) {
    const Face& face = hostFaces[f];
    for (int k = 0; k < 3; ++k) faces.elements<FaceTopoData>()[f].v[k] = static_cast<int32_t>(face.v[k]);
    faceInfo.elements<FaceInfoData>()[f] = FaceInfoData{face.smGroup, face.flags, face.getMatID()};
  }
  for (int m = 0; m < mesh->getNumMaps(); ++m) {
    // This must skip the same maps that SupportedMaps leaves out of the count.
    if (!mesh->mapSupport(m)) continue;
    MeshChannel& mapVerts = *channel++;
    MeshChannel& mapFaces = *channel++;
    if (!FillMap(*mesh, m, mapVerts, mapFaces)) {
      voxel.freeMem();
      return false;
    }
  }
  if (smoothed) {
    MeshChannel& normals = *channel++;
    MeshChannel& normalFaces = *channel++;
    const auto& n = info.getNormals();
    const auto& nf = info.getNormalFaces();
    // There can be more normals than vertices, since unsmoothed faces append normals of their own,
    // so the size comes from the list.
    if (!normals.init(sizeof(Vector), static_cast<int>(n.size()), VERT_NORMAL_CHANNEL, FACE_NORMAL_CHANNEL, CHANNEL_VECTORS) ||
        !normalFaces.init(sizeof(FaceTopoData), static_cast<int>(nf.size()), FACE_NORMAL_CHANNEL, VERT_GEOM_CHANNEL,
                          CHANNEL_FACES)) {
      voxel.freeMem();
      return false;
    }
    std::copy(n.begin(), n.end(), normals.elements<Vector>());
    std::copy(nf.begin(), nf.end(), normalFaces.elements<FaceTopoData>());
  }
  voxel.index = 0;
  return true;
}

Box3 VoxelVertexBox(const MeshVoxel& voxel) {
  Box3 box;
  const MeshChannel* verts = voxel.getChannel(VERT_GEOM_CHANNEL);
  // The element size is checked before the data is read as Vector. A voxel without such a point
  // channel gives the default box.
  if (verts == nullptr || verts->elementSize != sizeof(Vector)) return box;
  for (int i = 0; i < verts->numElements; ++i) box += verts->elements<Vector>()[i];
  return box;
}

}  // namespace VUtils
