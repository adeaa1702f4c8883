/*
 * Builds render cameras, either from a scene's camera node at a given time or from an eye and a
 * target point. Both store unit axes in the first three rows of tm and the position in the last.
 * LookAt makes the third row point from the target back to the eye.
 */
#include <cmath>

#include "host/camera.h"
#include "host/inode.h"
#include "vray/vray_renderer.h"

namespace VUtils {

bool RenderCamera::FromNode(INode* node, TimeValue t, RenderCamera& camera) {
  Object* object = node ? node->EvalWorldState(t).obj : nullptr;
  if (object == nullptr || object->SuperClassID() != CAMERA_CLASS_ID) return false;
  CameraState state;
  state.size = sizeof(CameraState);
  Interval valid = FOREVER;
  if (static_cast<CameraObject*>(object)->EvalCameraState(t, valid, &state) != REF_SUCCEED) return false;
  camera.fov = state.fov;
  camera.orthographic = state.isOrtho != FALSE;
  // Width of the view at the target distance: a tdist of 100 and a field of view of 90 degrees
  // give 200.
  camera.orthographicWidth = 2.0f * state.tdist * std::tan(state.fov * 0.5f);
  const Matrix3 tm = node->GetObjectTM(t);
  // Normalizing the rows keeps the node's scale out of the camera.
  camera.tm = Matrix3(tm.GetRow(0).Normalize(), tm.GetRow(1).Normalize(), tm.GetRow(2).Normalize(), tm.GetTrans());
  return true;
}

RenderCamera RenderCamera::LookAt(const Point3& eye, const Point3& target, float fov) {
  RenderCamera camera;
  camera.fov = fov;
  const Point3 back = (eye - target).Normalize();
  Point3 right = Point3(0, 0, 1) ^ back;
  // Looking straight up or down makes the product with Z vanish, so Y stands in.
  if (right.LengthSquared() < 1e-12f) right = Point3(0, 1, 0) ^ back;
  right = right.Normalize();
  camera.tm = Matrix3(right, back ^ right, back, eye);
  return camera;
}

}  // namespace VUtils
