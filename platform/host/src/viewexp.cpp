/*
 * Holds a viewport's kind, size and view parameters, maps screen points onto a construction plane,
 * and logs hits. The setters store their values, correcting sizes, widths and angles that are out
 * of range, and end in UpdateCamera, which rebuilds the graphics window's camera. SnapPoint works
 * from that camera, so a change that skipped UpdateCamera would leave it on the old view.
 */
#include "host/viewexp.h"

#include <algorithm>
#include <cmath>

#include "host/camera.h"
#include "host/inode.h"

namespace {

// Camera transforms of the axis views, centred on the origin: the camera's X to the right,
// Y up, and Z towards the viewer.
Matrix3 AxisCamera(AxisView axis) {
  // The first three rows are the camera's X, Y and Z axes in world space. The top view is the
  // default matrix.
  switch (axis) {
    case AxisView::kFront:  // from -Y towards +Y
      return Matrix3(Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, -1, 0), Point3());
    case AxisView::kLeft:  // from -X towards +X
      return Matrix3(Point3(0, -1, 0), Point3(0, 0, 1), Point3(-1, 0, 0), Point3());
    case AxisView::kTop:
      break;
  }
  return Matrix3();
}

// The construction plane's normal: world Z in perspective views, else the world axis nearest
// to the view direction.
Point3 ConstructionPlaneNormal(const ViewportCamera& camera) {
  if (camera.IsPerspective()) return Point3(0, 0, 1);
  const Point3 view = camera.CameraToWorld().GetRow(2);
  const float ax = std::abs(view.x), ay = std::abs(view.y), az = std::abs(view.z);
  // Compares sizes without signs, so opposite views share a plane. Ties go to Z first, then to Y.
  if (az >= ax && az >= ay) return Point3(0, 0, 1);
  return ay >= ax ? Point3(0, 1, 0) : Point3(1, 0, 0);
}

// Takes the scale out of a node's transform but leaves its position alone.
Matrix3 WithUnitAxes(Matrix3 tm) {
  for (int row = 0; row < 3; ++row) tm.SetRow(row, Normalize(tm.GetRow(row)));
  return tm;
}

}  // namespace

ViewExp::ViewExp() { UpdateCamera(); }

Point3 ViewExp::SnapPoint(const IPoint2& in, IPoint2& out, Matrix3*, DWORD) {
  const IPoint2 screen = in;
  out = screen;
  const Ray ray = MapScreenToWorldRay(static_cast<float>(screen.x), static_cast<float>(screen.y));
  const Point3 normal = ConstructionPlaneNormal(gw.Camera());
  // The plane passes through the origin, so the ray meets it at -height / along. From height 10
  // with along -0.5 that is 20 units down the ray.
  const float along = ray.dir % normal;
  const float height = ray.p % normal;
  // An orthographic ray is a line through the camera plane: it meets the plane behind it too.
  Point3 onPlane = ray.p;
  // A ray almost parallel to the plane, or a perspective ray that meets it behind the eye, keeps
  // its starting point, which the last line then drops onto the plane.
  if (std::abs(along) > 1e-6f && (!IsPerspView() || -height / along >= 0.0f))
    onPlane += ray.dir * (-height / along);
  // Exactly on the plane, whatever the rounding.
  return onPlane - normal * (onPlane % normal);
}

void ViewExp::SnapPreview(const IPoint2& in, IPoint2& out, Matrix3*, DWORD) {
  out = in;
  lastPreview = in;
  ++previewCount;
}

void ViewExp::LogHit(INode* nr, ModContext* mc, DWORD dist, ULONG info, HitData* hitdat) {
  hitLog.LogIt(nr, mc, dist, info, hitdat);
}

void ViewExp::CtrlLogHit(INode* nr, DWORD dist, ULONG info, DWORD infoExtra) {
  hitLog.LogIt(nr, nullptr, dist, info, nullptr, infoExtra);
}

void ViewExp::SetWindowSize(int newWidth, int newHeight) {
  // At least one pixel each way, so the camera never gets an empty window.
  width = std::max(newWidth, 1);
  height = std::max(newHeight, 1);
  UpdateCamera();
}

void ViewExp::SetCreationView() {
  kind = Kind::kCreation;
  UpdateCamera();
}

void ViewExp::SetAxisView(AxisView axis, const Point3& centre, float newWorldWidth) {
  Matrix3 tm = AxisCamera(axis);
  tm.SetTrans(centre);
  SetOrthographicView(tm, newWorldWidth);
}

void ViewExp::SetOrthographicView(const Matrix3& tm, float newWorldWidth) {
  kind = Kind::kOrthographic;
  cameraToWorld = tm;
  // UpdateCamera divides by this width, so zero, negative and NaN values become 1.
  worldWidth = newWorldWidth > 0.0f ? newWorldWidth : 1.0f;
  UpdateCamera();
}

void ViewExp::SetPerspectiveView(const Matrix3& tm, float newFov) {
  kind = Kind::kPerspective;
  cameraToWorld = tm;
  // In radians, kept above zero and just below a half turn, where the tangent of half the angle
  // would run off to infinity.
  fov = std::clamp(newFov, 0.001f, 3.1f);
  UpdateCamera();
}

bool ViewExp::SetCameraView(INode* cameraNode, TimeValue t) {
  Object* object = cameraNode != nullptr ? cameraNode->EvalWorldState(t).obj : nullptr;
  // On this and the next failure the view stays as it was.
  if (object == nullptr || object->SuperClassID() != CAMERA_CLASS_ID) return false;
  CameraState state;
  state.size = sizeof(CameraState);
  Interval valid = FOREVER;
  if (static_cast<CameraObject*>(object)->EvalCameraState(t, valid, &state) != REF_SUCCEED)
    return false;
  const Matrix3 tm = WithUnitAxes(cameraNode->GetObjectTM(t));
  if (state.isOrtho)
    SetOrthographicView(tm, 2.0f * state.tdist * std::tan(0.5f * state.fov));
  else
    SetPerspectiveView(tm, state.fov);
  return true;
}

// Leaves the matrix, world width and field of view alone: the creation view does not read them,
// and the other setters replace what they use. UpdateCamera comes last because the graphics window
// is new.
void ViewExp::Reset() {
  gw = GraphicsWindow();
  hitLog.Clear();
  kind = Kind::kCreation;
  width = 640;
  height = 480;
  active = true;
  lastPreview = IPoint2();
  previewCount = 0;
  UpdateCamera();
}

void ViewExp::UpdateCamera() {
  switch (kind) {
    case Kind::kCreation:
      // One pixel to a world unit, with the origin at screen point 0, 0.
      gw.SetCamera(ViewportCamera::Orthographic(Matrix3(), 1.0f, 0.0f, 0.0f, width, height));
      break;
    case Kind::kOrthographic:
      // Pixels to a world unit: a 640 pixel window showing 320 units gives 2. The camera's origin
      // falls in the middle of the window.
      gw.SetCamera(ViewportCamera::Orthographic(cameraToWorld,
                                                static_cast<float>(width) / worldWidth,
                                                0.5f * width, 0.5f * height, width, height));
      break;
    case Kind::kPerspective:
      gw.SetCamera(ViewportCamera::Perspective(cameraToWorld, fov, width, height));
      break;
  }
}

// The node becomes the only hit in the log, at distance 0; null just empties the log.
void ViewExp::SetClosestHit(INode* node) {
  hitLog.Clear();
  if (node != nullptr) hitLog.LogIt(node, nullptr, 0, 0, nullptr);
}
