/*
 * Converts between window pixels and world space for orthographic and perspective views. Both
 * factories set the matrix through SetCameraToWorld, so it and its inverse stay in step:
 * WorldWidthAt needs the inverse, WindowRay the matrix itself. The camera looks along its negative
 * z axis.
 */
#include "host/viewport_camera.h"

#include <algorithm>
#include <cmath>

ViewportCamera ViewportCamera::Orthographic(const Matrix3& cameraToWorld, float pixelsPerUnit,
                                            float originX, float originY, int width, int height) {
  ViewportCamera camera;
  camera.SetCameraToWorld(cameraToWorld);
  camera.perspective = false;
  camera.scale = pixelsPerUnit;
  camera.originX = originX;
  camera.originY = originY;
  camera.width = width;
  camera.height = height;
  return camera;
}

ViewportCamera ViewportCamera::Perspective(const Matrix3& cameraToWorld, float fov, int width,
                                           int height) {
  ViewportCamera camera;
  camera.SetCameraToWorld(cameraToWorld);
  camera.perspective = true;
  // Pixels per unit at depth 1. A width of 800 and a fov of 90 degrees (in radians here) give 400,
  // so WorldWidthAt returns 20 units at depth 10.
  camera.scale = 0.5f * static_cast<float>(width) / std::tan(0.5f * fov);
  camera.originX = 0.5f * static_cast<float>(width);
  camera.originY = 0.5f * static_cast<float>(height);
  camera.width = width;
  camera.height = height;
  return camera;
}

void ViewportCamera::SetCameraToWorld(const Matrix3& tm) {
  cameraToWorld = tm;
  worldToCamera = Inverse(tm);
}

float ViewportCamera::WorldWidthAt(const Point3& world) const {
  if (!perspective) return static_cast<float>(width) / scale;
  // A point behind the camera or nearer than kNearDistance is measured as if at that distance.
  const float depth = std::max(-(world * worldToCamera).z, kNearDistance);
  return depth * static_cast<float>(width) / scale;
}

Ray ViewportCamera::WindowRay(float x, float y) const {
  const Point3 forward = Normalize(-cameraToWorld.GetRow(2));
  if (perspective) {
    // Window y grows downwards and camera y upwards, hence originY - y.
    const Point3 direction((x - originX) / scale, (originY - y) / scale, -1.0f);
    return Ray{cameraToWorld.GetTrans(), Normalize(cameraToWorld.VectorTransform(direction))};
  }
  const Point3 onPlane((x - originX) / scale, (originY - y) / scale, 0.0f);
  return Ray{onPlane * cameraToWorld, forward};
}
