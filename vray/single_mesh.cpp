/*
 * Turns a host object, evaluated at one time, into the renderer's mesh channels. Build loads the
 * node's object into meshInfo, and FillMeshChannels then reserves the channel set, fills it slot
 * by slot and hands back either a full set or an empty one. One cursor moves through the slots as
 * the steps run, so the count reserved at the start has to match the steps that follow. meshInfo
 * must be updated before the fill, which reads its geometry from there.
 */
#include "single_mesh.h"

#include <algorithm>
#include <cmath>

#include "host/inode.h"
#include "host/mesh.h"
#include "host/triobj.h"

namespace lumivane {

using namespace VUtils;

namespace {

constexpr float kVelocityFactor = -0.125f;

// The low byte is red, then green, then blue, each scaled by about 1/255: 0x0000FF gives (1, 0,
// 0).
Color WireColorOf(INode* node) {
  const DWORD c = node->GetWireColor();
  return Color((c & 0xFF) * 0.003921569f, ((c >> 8) & 0xFF) * 0.003921569f, ((c >> 16) & 0xFF) * 0.003921569f);
}

// A unit normal; a zero vector (its length too small against its largest component) stays.
Vector NormalisedNormal(const Vector& n) {
  const float length = n.Length();
  const float largest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
  return length * 1e18f > largest ? n / length : n;
}

bool Init(MeshChannel& channel, int id, int depID, int type, int count) {
  return channel.init(ChannelElementSize(type), count, id, depID, type);
}

// Walks the mesh's own face count, so both channels must already hold at least that many elements.
void FillFaces(const Mesh& mesh, MeshChannel& faces, MeshChannel& faceInfo) {
  const Face* hostFaces = mesh.faces();
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = hostFaces[f];
    FaceTopoData& corners = faces.elements<FaceTopoData>()[f];
    for (int k = 0; k < 3; ++k) corners.v[k] = static_cast<int32_t>(face.v[k]);
    // The upper 16 bits of the flags are also stored on their own: 0x00030007 gives 3.
    faceInfo.elements<FaceInfoData>()[f] = FaceInfoData{face.smGroup, face.flags, static_cast<int32_t>(face.flags >> 16)};
  }
}

bool FillMap(const Mesh& mesh, int m, MeshChannel& verts, MeshChannel& faces) {
  if (!Init(verts, VERT_TEX_CHANNEL0 + m, FACE_TEX_CHANNEL0 + m, CHANNEL_VECTORS, mesh.getNumMapVerts(m)) ||
      !Init(faces, FACE_TEX_CHANNEL0 + m, VERT_GEOM_CHANNEL, CHANNEL_FACES, mesh.getNumFaces()))
    return false;
  std::copy_n(mesh.mapVerts(m), verts.numElements, verts.elements<Vector>());
  const TVFace* tv = mesh.mapFaces(m);
  for (int f = 0; f < faces.numElements; ++f)
    for (int k = 0; k < 3; ++k) faces.elements<FaceTopoData>()[f].v[k] = static_cast<int32_t>(tv[f].t[k]);
  return true;
}

}  // namespace

bool FillMeshChannels(const StaticMeshInfo& meshInfo, const Matrix3& T, MeshVoxel& channels, const Color& color) {
  const Mesh* mesh = meshInfo.getMesh();
  // Freed before the null check, so that a failed call leaves no channels from an earlier fill.
  channels.freeMem();
  if (mesh == nullptr) return false;
  int maps = 0;
  for (int m = 0; m < mesh->getNumMaps(); ++m) maps += mesh->mapSupport(m) ? 1 : 0;
  const bool smoothed = meshInfo.hasSmoothedNormals();
  // Five fixed channels, two per supported map and two for smoothed normals: two maps with
  // smoothing need 5 + 4 + 2 = 11.
  if (!channels.init(5 + 2 * maps + (smoothed ? 2 : 0))) return false;

  const int numVerts = meshInfo.getNumVerts(), numFaces = meshInfo.getNumFaces();
  const Transform tm(T);
  const bool mirror = T.Determinant() < 0.0f;
  MeshChannel* next = channels.channels;
  MeshChannel& verts = *next++;
  MeshChannel& faces = *next++;
  MeshChannel& faceInfo = *next++;
  MeshChannel& objectInfo = *next++;
  bool ok = Init(verts, VERT_GEOM_CHANNEL, FACE_TOPO_CHANNEL, CHANNEL_VECTORS, numVerts) &&
            Init(faces, FACE_TOPO_CHANNEL, VERT_GEOM_CHANNEL, CHANNEL_FACES, numFaces) &&
            Init(faceInfo, FACE_INFO_CHANNEL, VERT_GEOM_CHANNEL, CHANNEL_FACE_INFO, numFaces) &&
            Init(objectInfo, OBJECT_INFO_CHANNEL, VERT_GEOM_CHANNEL, CHANNEL_OBJECT_INFO, 1);
  if (ok) {
    for (int i = 0; i < numVerts; ++i) verts.elements<Vector>()[i] = T.PointTransform(meshInfo.getVert(i));
    FillFaces(*mesh, faces, faceInfo);
    *objectInfo.elements<ObjectInfoData>() =
        ObjectInfoData{{color.r, color.g, color.b}, meshInfo.getSmoothFlags(), mirror ? 1 : 0};
  }
  for (int m = 0; ok && m < mesh->getNumMaps(); ++m) {
    // Must be the same test as in the count above, or the cursor would leave slots unfilled or run
    // past the reserved ones.
    if (!mesh->mapSupport(m)) continue;
    MeshChannel& mapVerts = *next++;
    MeshChannel& mapFaces = *next++;
    ok = FillMap(*mesh, m, mapVerts, mapFaces);
  }
  if (ok && smoothed) {
    const auto& normals = meshInfo.getNormals();
    const auto& normalFaces = meshInfo.getNormalFaces();
    MeshChannel& normalChannel = *next++;
    MeshChannel& normalFaceChannel = *next++;
    ok = Init(normalChannel, VERT_NORMAL_CHANNEL, FACE_NORMAL_CHANNEL, CHANNEL_VECTORS, static_cast<int>(normals.size())) &&
         Init(normalFaceChannel, FACE_NORMAL_CHANNEL, VERT_GEOM_CHANNEL, CHANNEL_FACES, static_cast<int>(normalFaces.size()));
    if (ok) {
      for (size_t i = 0; i < normals.size(); ++i)
        normalChannel.elements<Vector>()[i] = NormalisedNormal(tm.transformNormal(normals[i]));
      std::copy(normalFaces.begin(), normalFaces.end(), normalFaceChannel.elements<FaceTopoData>());
    }
  }
  // After an earlier failure the cursor may still stand at a slot meant for another channel;
  // testing ok first keeps Init from touching it.
  MeshChannel& velocities = *next++;
  ok = ok && Init(velocities, VERT_VELOCITY_CHANNEL, FACE_TOPO_CHANNEL, CHANNEL_VECTORS, numVerts);
  if (ok) {
    // At 160 ticks per frame the factor is -20, so a vertex 0.5 units further along x than its
    // previous position gets -10 there.
    const float factor = static_cast<float>(GetTicksPerFrame()) * kVelocityFactor;
    for (int i = 0; i < numVerts; ++i)
      velocities.elements<Vector>()[i] =
          (T.PointTransform(meshInfo.getVert(i)) - T.PointTransform(meshInfo.getPrevVert(i))) * factor;
  }
  if (!ok) channels.freeMem();
  return ok;
}

bool SingleMesh::Build(INode* node, TimeValue time) {
  Object* object = node->EvalWorldState(time, TRUE).obj;
  // Emptied before the early returns, which report true although they leave no mesh to render.
  localBox.Init();
  if (object == nullptr || !object->CanConvertToType(triObjectClassID)) return true;
  meshInfo.init();
  if (!meshInfo.update(node, object, time, nullptr, 0, 1)) return true;
  meshChannels.index = 0;
  if (!FillMeshChannels(meshInfo, Matrix3(), meshChannels, WireColorOf(node))) return false;
  localBox = meshInfo.getMesh()->getBoundingBox();
  return true;
}

}  // namespace lumivane
