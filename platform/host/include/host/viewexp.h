#pragma once
// Viewports as objects see them while they are created, drawn or hit-tested: a view of the
// scene in a window, its graphics window and its hit log.
//
// The views of this host (decided here, once):
// - Until the host sets another, a viewport has the creation view: a top view looking down -Z
//   onto the world XY plane, screen pixel (0, 0) over the world origin, screen x along world +X
//   and screen y (downwards on the screen) along world -Y, one pixel per world unit, in a
//   window of 640 x 480 pixels.
// - Axis views (top, front, left) are orthographic and centred on a world point; a perspective
//   view looks through a camera transform with a horizontal field of view; a camera node's view
//   is its object transform (axes made unit) with its camera's field of view, orthographic
//   showing 2 x target distance x tan(fov / 2) world units across when the camera is.
// - Snapping is off: a snapped point is the exact point of the construction plane under the
//   pixel, in world coordinates, and the screen point stays as given. The construction plane
//   of a perspective view is the world XY plane; that of an orthographic view is the plane
//   through the origin across the world axis nearest to the view direction. A screen ray that
//   runs along the plane snaps to the point of the plane nearest to the ray's start.
// - A view's window handle (GetHWnd) names the view: the mouse callbacks of command modes get
//   it and Interface::GetViewport finds the view by it. It is not a window of the Windows
//   stand-in (no window function answers for it).
// - LogHit and CtrlLogHit both write to the one hit log of the viewport.
// - Picking (Interface::PickNode): a node lies under a screen point when the point's world X
//   and Y fall inside its world bounding box (edges included); of several, the one whose box
//   reaches highest in Z is the closest, the first in scene order on a tie. Hidden nodes are
//   never under the cursor. The picked node becomes the hit log's only hit.
#include "host/graphics_window.h"
#include "host/hit_log.h"
#include "host/interval.h"
#include "host/mesh.h"
#include "host/mouse_callback.h"
#include "host/point3.h"
#include "win/windows.h"

class INode;
class ModContext;

// The axis views a host can set.
enum class AxisView { kTop, kFront, kLeft };

class ViewExp {
 public:
  ViewExp();
  ViewExp(const ViewExp&) = delete;
  ViewExp& operator=(const ViewExp&) = delete;
  virtual ~ViewExp() = default;

  GraphicsWindow* getGW() { return &gw; }
  // The window of the viewport.
  HWND GetHWnd() const { return reinterpret_cast<HWND>(const_cast<ViewExp*>(this)); }
  BOOL IsPerspView() const { return gw.Camera().IsPerspective() ? TRUE : FALSE; }
  BOOL IsActive() const { return active ? TRUE : FALSE; }
  // The width of the view in world units at a world point.
  float GetVPWorldWidth(const Point3& wPoint) const { return gw.Camera().WorldWidthAt(wPoint); }
  // The world ray under a screen point.
  Ray MapScreenToWorldRay(float sx, float sy) const { return gw.Camera().WindowRay(sx, sy); }

  // The point of the construction plane under the screen point `in`; `out` receives the
  // screen point of the snapped point. `in` and `out` may be the same variable.
  Point3 SnapPoint(const IPoint2& in, IPoint2& out, Matrix3* plane2d = nullptr, DWORD flags = 0);
  // Shows where a click would snap (the cursor preview while nothing is pressed).
  void SnapPreview(const IPoint2& in, IPoint2& out, Matrix3* plane2d = nullptr, DWORD flags = 0);

  // Hits found by the objects' hit tests. The log owns the hit data.
  void LogHit(INode* nr, ModContext* mc, DWORD dist, ULONG info, HitData* hitdat = nullptr);
  void CtrlLogHit(INode* nr, DWORD dist, ULONG info, DWORD infoExtra);
  HitLog& GetSubObjHitList() { return hitLog; }
  void ClearSubObjHitList() { hitLog.Clear(); }
  int NumSubObjHits() const { return hitLog.Count(); }
  // The logged hit nearest to the viewer, or null.
  HitRecord* GetClosestHit() { return hitLog.ClosestHit(); }
  // Host side: the node a pick found becomes the only hit (null clears the log).
  void SetClosestHit(INode* node);

  // Host side: the screen point of the last snap preview, and how many were asked for.
  IPoint2 LastSnapPreview() const { return lastPreview; }
  int SnapPreviewCount() const { return previewCount; }

  // Host side: the view. Changing the size keeps what the view shows across the window (its
  // world width or field of view).
  void SetWindowSize(int width, int height);
  void SetCreationView();
  void SetAxisView(AxisView axis, const Point3& centre, float worldWidth);
  void SetOrthographicView(const Matrix3& cameraToWorld, float worldWidth);
  void SetPerspectiveView(const Matrix3& cameraToWorld, float fov);
  // The view through a camera node at t; false, the view unchanged, when the node holds no
  // camera.
  bool SetCameraView(INode* cameraNode, TimeValue t);
  void SetActive(bool isActive) { active = isActive; }
  // Back to the start state: the creation view, 640 x 480, active, an empty hit log, and a
  // fresh graphics window.
  void Reset();

 private:
  enum class Kind { kCreation, kOrthographic, kPerspective };
  void UpdateCamera();

  GraphicsWindow gw;
  HitLog hitLog;
  Kind kind = Kind::kCreation;
  Matrix3 cameraToWorld;
  float worldWidth = 640.0f;
  float fov = 0.0f;
  int width = 640, height = 480;
  bool active = true;
  IPoint2 lastPreview;
  int previewCount = 0;
};
