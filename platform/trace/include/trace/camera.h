#pragma once
// Where the picture is taken from, and the refusal of a camera whose rays the ray tracer
// cannot take.
#include <string>

#include "host/interval.h"
#include "host/matrix3.h"

class INode;

namespace trace {

// The camera looks along its -Z axis with +Y up.
struct RenderCamera {
  Matrix3 tm;                    // camera to world, without scale
  float fov = 0.7853982f;        // horizontal field of view, radians
  bool orthographic = false;
  float orthographicWidth = 0;   // the width of an orthographic view, world units

  // The camera of a camera node at t; false when the node holds no camera.
  static bool FromNode(INode* node, TimeValue t, RenderCamera& camera);
  // A perspective camera at eye looking at target, world +Z up (+Y when it looks straight
  // down or up).
  static RenderCamera LookAt(const Point3& eye, const Point3& target, float fov);

  // Half the width and half the height of the picture of width x height pixels: on the plane
  // one unit in front of a perspective camera, in world units for an orthographic one.
  void HalfSize(int width, int height, float& halfWidth, float& halfHeight) const;
  // The largest coordinate of the origins of the camera's rays for such a picture; infinite
  // when some of its rays are not numbers (a transform or a view that gives none).
  double RayOriginReach(int width, int height) const;
};

// The reach of the camera's rays for a picture of width x height (RayOriginReach); false with
// the reason when they are not numbers or start beyond what the ray tracer takes.
bool CameraRayReach(const RenderCamera& camera, int width, int height, double& reach, std::string& error);

}  // namespace trace
