#pragma once
// Viewports as objects see them while they are created or drawn.
//
// The view of this host (decided here, once): a top view looking down -Z onto the
// construction plane, which is the world XY plane (z = 0). Screen pixel (0, 0) lies over the
// world origin, screen x runs along world +X and screen y (downwards on the screen) along
// world -Y, one pixel per world unit. Snapping is off: a snapped point is the exact point of
// the plane under the pixel, in world coordinates (construction-plane coordinates are world
// coordinates here).
#include "host/mouse_callback.h"
#include "host/point3.h"
#include "win/windows.h"

class ViewExp {
 public:
  virtual ~ViewExp() = default;

  // The point of the construction plane under the screen point `in`; `out` receives the
  // screen point of the snapped point. `in` and `out` may be the same variable.
  Point3 SnapPoint(const IPoint2& in, IPoint2& out, Matrix3* plane2d = nullptr, DWORD flags = 0);
  // Shows where a click would snap (the cursor preview while nothing is pressed).
  void SnapPreview(const IPoint2& in, IPoint2& out, Matrix3* plane2d = nullptr, DWORD flags = 0);

  // Host side: the screen point of the last snap preview, and how many were asked for.
  IPoint2 LastSnapPreview() const { return lastPreview; }
  int SnapPreviewCount() const { return previewCount; }

 private:
  IPoint2 lastPreview;
  int previewCount = 0;
};
