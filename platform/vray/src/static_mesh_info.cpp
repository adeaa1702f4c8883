/*
 * Holds a node's object as a triangle mesh at one time, with the points of the frame before and
 * smoothed normals on request. update drops what was held, converts the object, and then fills the
 * extras from the new mesh. The mesh pointer leads into the converted object or the source itself,
 * so it is good only while that object lives and until the next update or freeMem. A failed update
 * leaves everything empty.
 */
#include "vray/static_mesh_info.h"

#include "host/inode.h"
#include "host/triobj.h"
#include "vray/vray_core.h"

namespace VUtils {

bool StaticMeshInfo::update(INode* node, Object* obj, TimeValue t, VRayCore*, int motionBlur, int computeNormals) {
  freeMem();
  if (obj == nullptr || !obj->CanConvertToType(triObjectClassID)) return false;
  auto* tri = static_cast<TriObject*>(obj->ConvertToType(t, triObjectClassID));
  if (tri == nullptr) return false;
  source = obj;
  // The conversion may return obj itself, which must not be deleted here. Only a separate object
  // is kept for freeMem to delete.
  if (tri != obj) converted = tri;
  mesh = &tri->GetMesh();
  if (motionBlur || FrameHasMotionBlur()) takePreviousPoints(node, obj, t);
  if (computeNormals) computeSmoothedNormals();
  return true;
}

void StaticMeshInfo::takePreviousPoints(INode* node, Object* obj, TimeValue t) {
  const TimeValue before = t - GetTicksPerFrame();
  auto* earlier = static_cast<TriObject*>(obj->ConvertToType(before, triObjectClassID));
  if (earlier == nullptr) return;
  const Mesh& previous = earlier->GetMesh();
  // Points are paired by index, so a mesh whose vertex count changed gets no previous points.
  if (previous.getNumVerts() == mesh->getNumVerts()) {
    // Where the node held the earlier points, seen from its object space at t.
    const Matrix3 then = node ? node->GetObjTMAfterWSM(before) : Matrix3(), now = node ? node->GetObjTMAfterWSM(t) : Matrix3();
    const bool moved = !(then == now);  // a node that stays keeps its points exactly
    // Takes a point from the old object space to world space and back into the present object
    // space. If the node moved from x = 0 to x = 10, a point at 0 ends up at -10.
    const Matrix3 motion = moved ? then * Inverse(now) : Matrix3();
    prevVerts.resize(static_cast<size_t>(previous.getNumVerts()));
    for (int i = 0; i < previous.getNumVerts(); ++i)
      prevVerts[static_cast<size_t>(i)] = moved ? motion.PointTransform(previous.getVert(i)) : previous.getVert(i);
  }
  // Comes after the copy because previous refers into this object.
  if (earlier != obj) earlier->DeleteThis();
}

void StaticMeshInfo::freeMem() {
  if (converted) converted->DeleteThis();
  converted = nullptr;
  source = nullptr;
  mesh = nullptr;
  prevVerts.clear();
  normals.clear();
  normalFaces.clear();
}

int StaticMeshInfo::getNumVerts() const { return mesh ? mesh->getNumVerts() : 0; }
int StaticMeshInfo::getNumFaces() const { return mesh ? mesh->getNumFaces() : 0; }
// Unlike the counts above, this needs a held mesh and an index in range.
Vector StaticMeshInfo::getVert(int i) const { return mesh->getVert(i); }

// Builds one normal per vertex, summed over the smoothed faces that use it, followed by one for
// each remaining face. Faces with different smoothing groups share the same sum. If no face has a
// group, both lists stay empty.
void StaticMeshInfo::computeSmoothedNormals() {
  const int numVerts = mesh->getNumVerts(), numFaces = mesh->getNumFaces();
  const Face* faces = mesh->faces();
  bool anySmoothing = false;
  for (int f = 0; f < numFaces && !anySmoothing; ++f) anySmoothing = faces[f].smGroup != 0;
  if (!anySmoothing) return;

  normals.assign(static_cast<size_t>(numVerts), Vector());
  normalFaces.resize(static_cast<size_t>(numFaces));
  for (int f = 0; f < numFaces; ++f) {
    const Face& face = faces[f];
    bool valid = true;
    // Indices are checked before FaceNormal reads the points. A face with a bad index gets a zero
    // normal of its own.
    for (DWORD v : face.v) valid = valid && v < static_cast<DWORD>(numVerts);
    const Vector n = valid ? mesh->FaceNormal(f) : Vector();
    FaceTopoData& corners = normalFaces[static_cast<size_t>(f)];
    if (face.smGroup != 0 && valid) {
      for (int k = 0; k < 3; ++k) {
        normals[face.v[k]] += n;
        corners.v[k] = static_cast<int32_t>(face.v[k]);
      }
    } else {
      // With 8 vertices, the first unsmoothed face gets index 8 and the next 9, so these never mix
      // with the vertex sums.
      const int own = static_cast<int>(normals.size());
      normals.push_back(n.Normalize());
      corners.v[0] = corners.v[1] = corners.v[2] = own;
    }
  }
  // Stops at numVerts, since the appended normals were normalized when added.
  for (int v = 0; v < numVerts; ++v) normals[static_cast<size_t>(v)] = normals[static_cast<size_t>(v)].Normalize();
}

}  // namespace VUtils
