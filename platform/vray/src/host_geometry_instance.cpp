/*
 * Renders a plain host object. At the start of a frame the node's object is evaluated into one
 * voxel with its box, compiling places that voxel in the ray server under the node's transform,
 * and the end of the frame lets both go. Hits come back through the nested primitive, which names
 * the instance for shading, and the mapping and material queries then read the same voxel by face
 * index. The voxel must therefore stay filled until the last hit of the frame is shaded.
 */
#include "host_geometry_instance.h"

#include "host/inode.h"
#include "vray/vray_core.h"

namespace VUtils {

HostGeometryInstance::HostGeometryInstance() : primitive(*this) {}

void HostGeometryInstance::frameBegin(TimeValue t, VRayCore* vray) {
  VRenderInstance::frameBegin(t, vray);
  objToWorld = node->GetObjTMAfterWSM(t);
  worldToObject = Inverse(objToWorld);
  StaticMeshInfo info;
  // Conversion, a nonzero face count and the voxel build must all succeed; otherwise
  // compileGeometry inserts nothing this frame.
  hasGeometry = info.update(node, node->EvalWorldState(t).obj, t, vray, 0, 1) && info.getNumFaces() > 0 &&
                BuildMeshVoxel(info, voxelMesh.voxel);
  voxelMesh.box = hasGeometry ? VoxelVertexBox(voxelMesh.voxel) : Box3();
}

void HostGeometryInstance::compileGeometry(VRayCore* vray) {
  if (!hasGeometry) return;
  FrameData* frame = vray->getFrameData();
  // With blur the primitive gets the node's transforms at both ends of the shutter: for -0.25 to
  // 0.25, those a quarter of a frame before and after the frame's time.
  if (frame->motionBlur())
    primitive.init(&voxelMesh, Transform(node->GetObjTMAfterWSM(frame->shutterTime(0.0f))),
                   Transform(node->GetObjTMAfterWSM(frame->shutterTime(1.0f))), frame, nullptr);
  else
    primitive.init(&voxelMesh, Transform(objToWorld), frame, nullptr);
  RayServer* rs = vray->getRayServer();
  rs->insertPrimitive(0, &primitive, nullptr, rs->getCurrentIndex());
}

void HostGeometryInstance::frameEnd(VRayCore* vray) {
  VRenderInstance::frameEnd(vray);
  // The primitive points at voxelMesh, so it is detached before the voxel's channels are freed.
  primitive.init(nullptr, Transform(), nullptr, nullptr);
  voxelMesh.voxel.freeMem();
  hasGeometry = false;
}

Vector HostGeometryInstance::getBasePtObj(const VRayContext& rc) { return worldToObjectPt(rc, getBasePt(rc)); }
Vector HostGeometryInstance::worldToObjectVec(const VRayContext&, const Vector& v) { return worldToObject.VectorTransform(v); }
Vector HostGeometryInstance::worldToObjectPt(const VRayContext&, const Vector& p) { return worldToObject.PointTransform(p); }
Vector HostGeometryInstance::objectToWorldVec(const VRayContext&, const Vector& v) { return objToWorld.VectorTransform(v); }
Vector HostGeometryInstance::objectToWorldPt(const VRayContext&, const Vector& p) { return objToWorld.PointTransform(p); }

int HostGeometryInstance::getSurfaceUVWTriangle(const VRayContext& rc, int channel, Vector uvw[3]) {
  const MeshChannel* verts = voxelMesh.voxel.getChannel(VERT_TEX_CHANNEL0 + channel);
  const MeshChannel* faces = voxelMesh.voxel.getChannel(FACE_TEX_CHANNEL0 + channel);
  const FaceTopoData* face = verts && faces ? faces->element<FaceTopoData>(rc.rayresult.faceIndex) : nullptr;
  if (face == nullptr) return 0;
  // The face's three indices lead into the channel's own vertex list. A missing corner ends with
  // 0, when uvw may be partly written, so it counts only after a 1.
  for (int k = 0; k < 3; ++k) {
    const Vector* v = verts->element<Vector>(face->v[k]);
    if (v == nullptr) return 0;
    uvw[k] = *v;
  }
  return 1;
}

int HostGeometryInstance::getMtlID(const VRayContext& rc) {
  const MeshChannel* info = voxelMesh.voxel.getChannel(FACE_INFO_CHANNEL);
  const FaceInfoData* face = info ? info->element<FaceInfoData>(rc.rayresult.faceIndex) : nullptr;
  // Without face information the face has material id 0.
  return face ? face->mtlID : 0;
}

void HostGeometryInstance::Primitive::getIntersectionData(const RSRay& ray, IntersectionData& isData) {
  isData.primitive = ray.primitive;
  isData.sb = &instance;
  isData.si = &instance;
  isData.sd = &instance;
  isData.volume = nullptr;
  isData.extra = &instance.instanceShade;
  isData.hitExtra = ray.extra;
  isData.wpointCoeff = ray.t;
  isData.wpoint = DVector((ray.p + DVector(ray.dir) * ray.t).toVector());
  isData.gNormal = ray.primitive->getGNormal(ray);
  isData.normal = ray.primitive->getNormal(ray);
  isData.faceIndex = ray.faceIndex;
  isData.bary = ray.bary;
  DVector c[3];
  // The corners are taken at the ray's own time, so under a moving node they lie where this ray
  // met the triangle. On failure the face fields keep their earlier values.
  if (VoxelTriangle(instance.voxelMesh.voxel, transformAt(ray.time), ray.faceIndex, c)) {
    isData.faceBase = c[0];
    isData.faceEdge0 = (c[1] - c[0]).toVector();
    isData.faceEdge1 = (c[2] - c[0]).toVector();
  }
  isData.voxelIndex = instance.voxelMesh.voxel.index;
}

void HostGeometryInstance::Primitive::getIntersectionData(RSRayPacket& packet, const int* rayIndices, int count) {
  // Rays and records share one index, so only the listed records are touched.
  for (int i = 0; i < count; ++i) getIntersectionData(packet.rays[rayIndices[i]], packet.isData[rayIndices[i]]);
}

}  // namespace VUtils
