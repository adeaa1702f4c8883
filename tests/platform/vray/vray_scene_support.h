/*
 * Puts primitives into the scene that GetCOREInterface returns and shades single rays against a
 * renderer core. AddGround and AddBox go through AddPrimitive, which creates the object, sets its
 * parameters at time 0 and gives it a placed node. ShadeToward uses the core's ray server and
 * frame data as they are and prepares neither.
 */
#pragma once
// Small scenes for the renderer stand-in's tests: primitives with standard materials.
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mtl.h"
#include "host/primitive_objects.h"
#include "vray/ray_context.h"
#include "vray/vray_renderer.h"

namespace vray_test {

inline Mtl* StandardMaterial(const Color& diffuse) {
  auto* mtl = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
      static_cast<Animatable*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
  mtl->GetParamBlock(0)->SetValue(kStandardMtlDiffuse, 0, diffuse);
  return mtl;
}

// Each pair in params is a parameter ID of the object's first block and its value; a null mtl sets
// no material.
inline INode* AddPrimitive(Class_ID classID, std::initializer_list<std::pair<int, float>> params, const Point3& position,
                           Mtl* mtl = nullptr) {
  auto* object = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, classID));
  for (const auto& [id, value] : params) object->GetParamBlock(0)->SetValue(id, 0, value);
  INode* node = GetCOREInterface()->CreateObjectNode(object);
  node->SetNodeTM(0, TransMatrix(position));
  if (mtl) node->SetMtl(mtl);
  return node;
}

inline INode* AddGround(float size, Mtl* mtl) {
  return AddPrimitive(kPlaneObjectClassID, {{kPlaneLength, size}, {kPlaneWidth, size}}, Point3(), mtl);
}

inline INode* AddBox(float size, const Point3& position, Mtl* mtl) {
  return AddPrimitive(kBoxObjectClassID, {{kBoxLength, size}, {kBoxWidth, size}, {kBoxHeight, size}}, position, mtl);
}

// The shaded colour that a ray from eye towards a point sees (black when it hits nothing).
inline Color ShadeToward(VUtils::VRayCore& core, const Point3& eye, const Point3& point) {
  VUtils::RSRay ray;
  ray.p = VUtils::DVector(eye);
  // The distance to the point is dropped here, so a surface nearer than the point is shaded
  // instead of it.
  ray.dir = (point - eye).Normalize();
  VUtils::IntersectionData isData;
  // A hit without sb has nothing to shade it, so it counts as a miss.
  if (!core.getRayServer()->findIntersection(ray, isData) || isData.sb == nullptr) return Color();
  VUtils::VRayContext rc(&core, 0, core.getFrameData()->t);
  rc.setHit(ray, isData);
  isData.sb->shade(rc);
  return rc.out.c;
}

}  // namespace vray_test
