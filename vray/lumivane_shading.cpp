// Hits and shading of scattered instances: the intersection data of rays that hit one of the
// render instance's entries, and the shading answers for those hits.
#include "lumivane_instance.h"
#include "vray/ray_context.h"
#include "vray/ray_server.h"

namespace lumivane {

using namespace VUtils;

namespace {

// Multiplies a row vector by the upper three rows; the translation in row 3 is left out, as
// directions need.
Vector RowTransformVector(const float m[4][3], const Vector& v) {
  return Vector(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]);
}
Vector RowTransformPoint(const float m[4][3], const Vector& p) {
  return RowTransformVector(m, p) + Vector(m[3][0], m[3][1], m[3][2]);
}

// The voxel of the hit entry's mesh that the intersection data names, given back on release.
class HitVoxel {
 public:
  // Either step may yield null: no entry means no mesh, and no mesh means no voxel. Callers must
  // test the object before using the arrow operator.
  HitVoxel(const InstancePrimitive* entry, int voxelIndex)
      : mesh(entry ? entry->mesh : nullptr), voxel(mesh ? mesh->getVoxel(voxelIndex) : nullptr) {}
  ~HitVoxel() {
    if (voxel) mesh->releaseVoxel(voxel);
  }
  // A copy would release the same voxel a second time.
  HitVoxel(const HitVoxel&) = delete;
  HitVoxel& operator=(const HitVoxel&) = delete;
  const MeshVoxel* operator->() const { return voxel; }
  explicit operator bool() const { return voxel != nullptr; }

 private:
  // Must stay declared before voxel, whose initializer reads it.
  MeshInterface* mesh;
  MeshVoxel* voxel;
};

}  // namespace

// Climbs the owner chain from the hit primitive. For a voxel owned by entry 5, which is owned by
// this bunch, the loop stops at the entry, whose owner has no owner itself; its ownerIndex 5 then
// selects primitives[5].
const InstancePrimitive* LumivaneInstance::HitEntry(const IntersectionData& isData) const {
  GenericPrimitive* below = isData.primitive;
  if (below == nullptr) return nullptr;
  // The primitive directly below the top level (the hit primitive itself when it has no owner).
  while (below->owner != nullptr && below->owner->owner != nullptr) below = below->owner;
  // A chain that ends in another bunch carries an index into that bunch's entries, which would
  // pick a wrong entry here.
  if (below->owner != nullptr && below->owner != this) return nullptr;
  const int index = below->ownerIndex;
  return index >= 0 && index < primitiveCount ? &primitives[index] : nullptr;
}

// Fills every field with a usable default first, so the early returns below leave complete data
// with a zero triangle and voxel index 0.
void LumivaneInstance::getIntersectionData(const RSRay& ray, IntersectionData& isData) {
  isData.primitive = ray.primitive;
  isData.sb = this;
  isData.si = this;
  isData.sd = this;
  isData.volume = nullptr;
  isData.extra = &instanceShade;
  isData.hitExtra = ray.extra;
  isData.wpointCoeff = ray.t;
  const DVector p = ray.p + DVector(ray.dir) * ray.t;
  isData.wpoint = DVector(p.toVector());
  isData.gNormal = ray.primitive ? ray.primitive->getGNormal(ray) : Vector();
  isData.normal = ray.primitive ? ray.primitive->getNormal(ray) : Vector();
  isData.faceIndex = ray.faceIndex;
  isData.bary = ray.bary;
  isData.faceBase = DVector();
  isData.faceEdge0 = isData.faceEdge1 = Vector();
  isData.voxelIndex = 0;
  // HitEntry reads isData.primitive, so this must come after that field is set.
  const InstancePrimitive* entry = HitEntry(isData);
  if (entry == nullptr) return;
  // The triangle by the kind of the voxel that owns the hit.
  const int kind = ray.primitive->type();
  // The cast below is valid only for voxel primitives, so other kinds leave with the defaults.
  if (kind != PRIM_TYPE_STATIC_MESH_VOXEL && kind != PRIM_TYPE_MOTION_BLUR_MESH_VOXEL && kind != PRIM_TYPE_HAIR_VOXEL &&
      kind != PRIM_TYPE_PARTICLE_VOXEL)
    return;
  const auto* leaf = static_cast<const VoxelPrimitive*>(ray.primitive);
  const MeshVoxel* voxel = leaf->voxel;
  if (voxel == nullptr) return;
  DVector corners[3];
  bool found = false;
  if (kind == PRIM_TYPE_STATIC_MESH_VOXEL) {
    found = VoxelTriangle(*voxel, entry->primitive.getTransform(), ray.faceIndex, corners);
  } else if (kind == PRIM_TYPE_MOTION_BLUR_MESH_VOXEL) {
    // The corners under the motion segment's two transforms, blended by the ray's time.
    const StaticMeshInterfacePrimitive& owner = leaf->mesh();
    const double t0 = owner.getTime(0), t1 = owner.getTime(1);
    // The ray's place within the motion segment: with times 10 and 12, a ray at 10.5 gives 0.25,
    // so each corner is 0.75 of the first position plus 0.25 of the second.
    const double v = (static_cast<double>(ray.time) - t0) / (t1 - t0);
    DVector first[3], second[3];
    found = VoxelTriangle(*voxel, owner.getTransform(0), ray.faceIndex, first) &&
            VoxelTriangle(*voxel, owner.getTransform(1), ray.faceIndex, second);
    for (int k = 0; found && k < 3; ++k) corners[k] = first[k] * (1.0 - v) + second[k] * v;
  } else {
    // Hair and particles: the renderer's own indices and parameter; no triangle.
    isData.faceIndex = leaf->getHitFaceIndex(ray);
    isData.hitExtra = leaf->getHitExtraIndex(ray);
    isData.bary = Vector(leaf->getHitParameter(ray), 0.0f, 0.0f);
  }
  // Hair, particles and a face that is not found skip this and keep the zero triangle.
  if (found) {
    // The triangle is kept as corner 0 and the two edges that lead from it to corners 1 and 2.
    isData.faceBase = corners[0];
    isData.faceEdge0 = (corners[1] - corners[0]).toVector();
    isData.faceEdge1 = (corners[2] - corners[0]).toVector();
  }
  // getSurfaceUVWTriangle and getMtlID use this index to fetch the same voxel again while shading.
  isData.voxelIndex = voxel->index;
}

// rayIndices selects which rays of the packet to handle; a ray and its intersection data share the
// same index.
void LumivaneInstance::getIntersectionData(RSRayPacket& packet, const int* rayIndices, int count) {
  for (int i = 0; i < count; ++i) getIntersectionData(packet.rays[rayIndices[i]], packet.isData[rayIndices[i]]);
  getGNormals(packet, rayIndices, count);
  getNormals(packet, rayIndices, count);
}

void LumivaneInstance::getGNormals(RSRayPacket& packet, const int* rayIndices, int count) {
  for (int i = 0; i < count; ++i) {
    const RSRay& ray = packet.rays[rayIndices[i]];
    // A ray without a primitive keeps the normal it already has.
    if (ray.primitive) packet.isData[rayIndices[i]].gNormal = ray.primitive->getGNormal(ray);
  }
}

void LumivaneInstance::getNormals(RSRayPacket& packet, const int* rayIndices, int count) {
  for (int i = 0; i < count; ++i) {
    const RSRay& ray = packet.rays[rayIndices[i]];
    if (ray.primitive) packet.isData[rayIndices[i]].normal = ray.primitive->getNormal(ray);
  }
}

void LumivaneInstance::shade(VRayContext& rc) { fullShade(rc, 0); }

// Object space here is that of the render node, not of the scattered instance: the hit point goes
// through the inverse set at frame begin, the same for all entries.
Vector LumivaneInstance::getBasePtObj(const VRayContext& rc) {
  return RowTransformPoint(nodeTMInverse, rc.rayresult.wpoint.toVector());
}
Vector LumivaneInstance::worldToObjectVec(const VRayContext&, const Vector& v) { return RowTransformVector(nodeTMInverse, v); }
Vector LumivaneInstance::worldToObjectPt(const VRayContext&, const Vector& p) { return RowTransformPoint(nodeTMInverse, p); }
Vector LumivaneInstance::objectToWorldVec(const VRayContext&, const Vector& v) { return RowTransformVector(nodeTM, v); }
Vector LumivaneInstance::objectToWorldPt(const VRayContext&, const Vector& p) { return RowTransformPoint(nodeTM, p); }

// Returns 1 with the three corner coordinates, or 0. Without a voxel or the channel uvw is left
// untouched; with a missing face or a bad index it is set to zero.
int LumivaneInstance::getSurfaceUVWTriangle(const VRayContext& rc, int channel, Vector uvw[3]) {
  HitVoxel voxel(HitEntry(rc.rayresult), rc.rayresult.voxelIndex);
  const MeshChannel* verts = voxel ? voxel->getChannel(VERT_TEX_CHANNEL0 + channel) : nullptr;
  if (verts == nullptr) return 0;
  // The coordinate channel names the channel that holds its faces, whose indices v pick the
  // corners.
  const MeshChannel* faces = voxel->getChannel(verts->depChannelID);
  // Indices are checked against the counts they index: a bad one answers nothing.
  const FaceTopoData* face = faces ? faces->element<FaceTopoData>(rc.rayresult.faceIndex) : nullptr;
  const Vector* corner[3] = {};
  for (int k = 0; face && k < 3; ++k) corner[k] = verts->element<Vector>(face->v[k]);
  if (corner[0] && corner[1] && corner[2]) {
    // Copied out because the corners point into the voxel, which is given back when the function
    // returns.
    for (int k = 0; k < 3; ++k) uvw[k] = *corner[k];
    return 1;
  }
  uvw[0] = uvw[1] = uvw[2] = Vector();
  return 0;
}

// Gives the same answer for every hit and channel: the render node's z axis in world space, at
// unit length.
Vector LumivaneInstance::getUVWnormal(const VRayContext&, int) {
  return Vector(nodeTM[2][0], nodeTM[2][1], nodeTM[2][2]).Normalize();
}

// Answers 0 when the entry, the voxel, the face channel or the face is missing. The id is read
// before the voxel is given back.
int LumivaneInstance::getMtlID(const VRayContext& rc) {
  HitVoxel voxel(HitEntry(rc.rayresult), rc.rayresult.voxelIndex);
  const MeshChannel* faceInfo = voxel ? voxel->getChannel(FACE_INFO_CHANNEL) : nullptr;
  const FaceInfoData* face = faceInfo ? faceInfo->element<FaceInfoData>(rc.rayresult.faceIndex) : nullptr;
  return face ? face->mtlID : 0;
}

}  // namespace lumivane
