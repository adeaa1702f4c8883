/*
 * Builds render cameras from a scene node or from an eye and a target, and checks that their rays
 * suit the ray tracer. Both builders leave an orthonormal transform that looks down its own -z
 * axis. HalfSize turns the view into the picture's half extents, from which RayOriginReach finds
 * how far from the origin rays start; CameraRayReach turns an unusable result into an error text.
 */
#include "trace/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "host/camera.h"
#include "host/inode.h"
#include "trace/embree_scene.h"

namespace trace {

// Both failing returns come before the first write to camera, so a false result leaves it as it
// was.
bool RenderCamera::FromNode(INode* node, TimeValue t, RenderCamera& camera) {
  Object* object = node ? node->EvalWorldState(t).obj : nullptr;
  if (object == nullptr || object->SuperClassID() != CAMERA_CLASS_ID) return false;
  CameraState state;
  state.size = sizeof(CameraState);
  Interval valid = FOREVER;
  if (static_cast<CameraObject*>(object)->EvalCameraState(t, valid, &state) != REF_SUCCEED) return false;
  camera.fov = state.fov;
  camera.orthographic = state.isOrtho != FALSE;
  // The width seen at the target distance: 100 units away with a 90 degree view gives 200.
  camera.orthographicWidth = 2.0f * state.tdist * std::tan(state.fov * 0.5f);
  const Matrix3 tm = node->GetObjectTM(t);
  // Normalized rows drop the node's scale, which would otherwise stretch the view.
  camera.tm = Matrix3(tm.GetRow(0).Normalize(), tm.GetRow(1).Normalize(), tm.GetRow(2).Normalize(), tm.GetTrans());
  return true;
}

RenderCamera RenderCamera::LookAt(const Point3& eye, const Point3& target, float fov) {
  RenderCamera camera;
  camera.fov = fov;
  const Point3 back = (eye - target).Normalize();
  Point3 right = Point3(0, 0, 1) ^ back;
  // Looking straight up or down makes the first product vanish. With back at (0, 0, 1), the y axis
  // gives right (1, 0, 0).
  if (right.LengthSquared() < 1e-12f) right = Point3(0, 1, 0) ^ back;
  right = right.Normalize();
  camera.tm = Matrix3(right, back ^ right, back, eye);
  return camera;
}

void RenderCamera::HalfSize(int width, int height, float& halfWidth, float& halfHeight) const {
  // The view angle spans the width: 90 degrees at 640 x 480 gives halves of 1 and 0.75.
  halfWidth = orthographic ? orthographicWidth * 0.5f : std::tan(fov * 0.5f);
  halfHeight = halfWidth * static_cast<float>(height) / static_cast<float>(width);
}

double RenderCamera::RayOriginReach(int width, int height) const {
  float halfWidth = 0.0f, halfHeight = 0.0f;
  HalfSize(width, height, halfWidth, halfHeight);
  double reach = 0.0;
  bool numbers = std::isfinite(halfWidth) && std::isfinite(halfHeight);
  // The corners of the picture bound every ray: their origins (orthographic) or directions.
  for (int k = 0; k < 4 && numbers; ++k) {
    const Point3 corner(k & 1 ? halfWidth : -halfWidth, k & 2 ? halfHeight : -halfHeight, 0.0f);
    const Point3 origin = orthographic ? tm.PointTransform(corner) : tm.GetTrans();
    const Point3 direction = tm.VectorTransform(orthographic ? Point3(0, 0, -1) : corner + Point3(0, 0, -1));
    for (int a = 0; a < 3; ++a) {
      // The flag is needed beside the maximum because std::max drops a NaN given as its second
      // argument.
      numbers = numbers && std::isfinite(origin[a]) && std::isfinite(direction[a]);
      reach = std::max(reach, std::fabs(static_cast<double>(origin[a])));
    }
    numbers = numbers && direction.LengthSquared() > 0.0f && std::isfinite(direction.LengthSquared());
  }
  return numbers ? reach : std::numeric_limits<double>::infinity();
}

bool CameraRayReach(const RenderCamera& camera, int width, int height, double& reach, std::string& error) {
  reach = camera.RayOriginReach(width, height);
  if (!std::isfinite(reach)) {
    error = "the camera's rays are not numbers: its transform or its view gives none";
    return false;
  }
  // Infinity has been dealt with above, so the number printed here is finite.
  if (reach > EmbreeScene::kLargestRayCoordinate) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "the camera's rays start %g from the origin along an axis, beyond the %g the ray tracer takes: "
                  "move the camera nearer the origin",
                  reach, EmbreeScene::kLargestRayCoordinate);
    error = text;
    return false;
  }
  return true;
}

}  // namespace trace
