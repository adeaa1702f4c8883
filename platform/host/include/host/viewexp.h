#pragma once
// Viewports as objects see them while they are created or drawn.
//
// The view of this host (decided here, once): a top view looking down -Z onto the
// construction plane, which is the world XY plane (z = 0). Screen pixel (0, 0) lies over the
// world origin, screen x runs along world +X and screen y (downwards on the screen) along
// world -Y, one pixel per world unit. Snapping is off: a snapped point is the exact point of
// the plane under the pixel, in world coordinates (construction-plane coordinates are world
// coordinates here).
//
// Picking (Interface::PickNode): a node lies under a screen point when the point's world X
// and Y fall inside its world bounding box (edges included); of several, the one whose box
// reaches highest in Z is the closest, the first in scene order on a tie. Hidden nodes are
// never under the cursor.
#include "host/mouse_callback.h"
#include "host/point3.h"
#include "win/windows.h"

class INode;

// A node a pick found under the cursor.
struct HitRecord {
  INode* nodeRef = nullptr;
  DWORD distance = 0;
};

class ViewExp {
 public:
  virtual ~ViewExp() = default;

  // The point of the construction plane under the screen point `in`; `out` receives the
  // screen point of the snapped point. `in` and `out` may be the same variable.
  Point3 SnapPoint(const IPoint2& in, IPoint2& out, Matrix3* plane2d = nullptr, DWORD flags = 0);
  // Shows where a click would snap (the cursor preview while nothing is pressed).
  void SnapPreview(const IPoint2& in, IPoint2& out, Matrix3* plane2d = nullptr, DWORD flags = 0);

  // The closest node of the last pick, or null when it found none.
  HitRecord* GetClosestHit() { return closestHit.nodeRef ? &closestHit : nullptr; }

  // Host side: the hit of a pick (null clears it).
  void SetClosestHit(INode* node) { closestHit = HitRecord{node, 0}; }
  // Host side: the screen point of the last snap preview, and how many were asked for.
  IPoint2 LastSnapPreview() const { return lastPreview; }
  int SnapPreviewCount() const { return previewCount; }

 private:
  IPoint2 lastPreview;
  HitRecord closestHit;
  int previewCount = 0;
};
