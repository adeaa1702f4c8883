// The ray context and the default answers of the shading interfaces.
#include "vray/ray_context.h"

#include "host/inode.h"

namespace VUtils {

// Loads a hit into the context. The order matters: the normals are read from the copied rayresult,
// and both side tests need viewDir.
void VRayContext::setHit(const RSRay& ray, const IntersectionData& isData) {
  rayresult = isData;
  rayOrigin = ray.p;
  viewDir = ray.dir.Normalize();
  // Faces are seen from both sides: shading uses the side that faces the ray's origin.
  shadingNormal = rayresult.normal % viewDir > 0.0f ? -rayresult.normal : rayresult.normal;
  // Uses the geometric normal, not the interpolated one. Looking along (0, 0, -1) at a face whose
  // gNormal is also (0, 0, -1) gives a dot product of 1, so the back is seen.
  backFace = rayresult.gNormal % viewDir > 0.0f;
  // Clears the output so that nothing from an earlier hit carries over.
  out.Reset();
}

INode* VRayContext::Node() {
  // The cast is unchecked, so whoever fills extra must store an InstanceShadeData or null.
  const auto* data = static_cast<const InstanceShadeData*>(rayresult.extra);
  return data ? data->node : nullptr;
}

int VRayContext::NodeID() { return rayresult.sd ? rayresult.sd->getRenderID(*this) : -1; }

Point3 VRayContext::PObj() { return rayresult.si ? rayresult.si->getBasePtObj(*this) : P(); }

Point3 VRayContext::UVW(int channel) { return rayresult.sd ? rayresult.sd->getUVWcoords(*this, channel) : Point3(); }

Point3 VRayContext::UVWNormal(int channel) {
  // Without shade data the normal is plain +Z, not a zero vector.
  return rayresult.sd ? rayresult.sd->getUVWnormal(*this, channel) : Point3(0, 0, 1);
}

// Camera space is world space in this renderer; object space is the hit instance's.
Point3 VRayContext::PointTo(const Point3& p, RefFrame to) {
  // Only object space at a hit with an instance is handled here, and the base class answers the
  // rest. The three conversions below follow the same rule.
  if (to == REF_OBJECT && rayresult.si) return rayresult.si->worldToObjectPt(*this, p);
  return ShadeContext::PointTo(p, to);
}
Point3 VRayContext::PointFrom(const Point3& p, RefFrame from) {
  if (from == REF_OBJECT && rayresult.si) return rayresult.si->objectToWorldPt(*this, p);
  return ShadeContext::PointFrom(p, from);
}
Point3 VRayContext::VectorTo(const Point3& v, RefFrame to) {
  if (to == REF_OBJECT && rayresult.si) return rayresult.si->worldToObjectVec(*this, v);
  return ShadeContext::VectorTo(v, to);
}
Point3 VRayContext::VectorFrom(const Point3& v, RefFrame from) {
  if (from == REF_OBJECT && rayresult.si) return rayresult.si->objectToWorldVec(*this, v);
  return ShadeContext::VectorFrom(v, from);
}

// Narrows the hit point to floats. Code that needs full precision far from the origin should call
// getBasePtDouble.
Vector DefaultVRayShadeInstance::getBasePt(const VRayContext& rc) { return rc.rayresult.wpoint.toVector(); }
DVector DefaultVRayShadeInstance::getBasePtDouble(const VRayContext& rc) { return rc.rayresult.wpoint; }
Vector DefaultVRayShadeInstance::getGNormal(const VRayContext& rc) { return rc.rayresult.gNormal; }
Vector DefaultVRayShadeInstance::getNormal(const VRayContext& rc) { return rc.rayresult.normal; }
Vector DefaultVRayShadeInstance::getShadingNormal(const VRayContext& rc) { return rc.shadingNormal; }

// Blends the corner coordinates by the barycentric weights: corners with u of 0, 1 and 1 and
// weights 0.5, 0.25 and 0.25 give u = 0.5. A channel without a triangle gives zero.
Vector DefaultShadeData::getUVWcoords(const VRayContext& rc, int channel) {
  Vector uvw[3];
  if (!getSurfaceUVWTriangle(rc, channel, uvw)) return Vector();
  const Vector& b = rc.rayresult.bary;
  return uvw[0] * b.x + uvw[1] * b.y + uvw[2] * b.z;
}

}  // namespace VUtils
