#pragma once
// The camera model of a viewport: how world space maps onto the viewport's window.
//
// The camera looks down the -Z axis of its own space, with its X axis to the right of the
// window and its Y axis up. Window coordinates are pixels with x to the right and y down from
// the top-left corner (as the mouse gives them); pixel (i, j) is the window point (i, j), and
// a point lights the pixel nearest to it. The depth of a point is its distance in front of the
// camera plane, along the view axis.
//
// Orthographic views show `worldWidth` world units across the window; perspective views a
// horizontal field of view `fov`, and clip what lies closer than kNearDistance in front of
// the camera (what lies behind is clipped too).
#include "host/matrix3.h"
#include "host/mesh.h"

constexpr float kNearDistance = 0.01f;

// A point in window coordinates, with its depth.
struct WindowPoint {
  float x = 0.0f, y = 0.0f, depth = 0.0f;
};

class ViewportCamera {
 public:
  // The creation view of viewexp.h, in a window of 640 x 480 pixels.
  ViewportCamera() = default;
  // An orthographic view: the camera's origin shows at the window point (originX, originY);
  // pixelsPerUnit pixels per world unit.
  static ViewportCamera Orthographic(const Matrix3& cameraToWorld, float pixelsPerUnit,
                                     float originX, float originY, int width, int height);
  // A perspective view centred in the window.
  static ViewportCamera Perspective(const Matrix3& cameraToWorld, float fov, int width, int height);

  bool IsPerspective() const { return perspective; }
  int Width() const { return width; }
  int Height() const { return height; }
  const Matrix3& CameraToWorld() const { return cameraToWorld; }
  const Matrix3& WorldToCamera() const { return worldToCamera; }

  // A point in camera space to the window; false (the point untouched) when a perspective
  // view clips it at the near plane.
  bool ToWindow(const Point3& camera, WindowPoint& out) const {
    const float depth = -camera.z;
    if (perspective) {
      if (depth < kNearDistance) return false;
      const float s = scale / depth;
      out = {originX + camera.x * s, originY - camera.y * s, depth};
    } else {
      out = {originX + camera.x * scale, originY - camera.y * scale, depth};
    }
    return true;
  }
  // Whether a window point lies on a pixel of the window.
  bool InWindow(const WindowPoint& p) const {
    return p.x >= -0.5f && p.x < width - 0.5f && p.y >= -0.5f && p.y < height - 0.5f;
  }

  // The width of the view in world units at a world point (at its depth, in perspective).
  float WorldWidthAt(const Point3& world) const;
  // The ray through a window point: from the camera (perspective) or from the camera plane
  // (orthographic), with a unit direction into the view, in world space.
  Ray WindowRay(float x, float y) const;

 private:
  void SetCameraToWorld(const Matrix3& tm);

  Matrix3 cameraToWorld, worldToCamera;
  bool perspective = false;
  float scale = 1.0f;  // pixels per world unit, or the focal length in pixels
  float originX = 0.0f, originY = 0.0f;
  int width = 640, height = 480;
};
