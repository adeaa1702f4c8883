// Viewports: where their views put world points in the window, their world widths and screen
// rays, snapping, views through camera nodes, and the hit log.
#include "host/viewexp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/camera.h"
#include "host/inode.h"
#include "host/iparamb2.h"
#include "host/primitive_objects.h"
#include "support/fresh_host.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class ViewExpTest : public FreshHost {
 protected:
  ViewExp view;

  // The window point of a world point, and whether it shows.
  IPoint3 WindowOf(const Point3& world, DWORD* clip = nullptr) {
    view.getGW()->setTransform(Matrix3());
    IPoint3 out;
    const DWORD flags = view.getGW()->wTransPoint(&world, &out);
    if (clip != nullptr) *clip = flags;
    return out;
  }

  INode* CameraNode(bool orthographic, float fovDegrees, const Matrix3& tm) {
    Interface* core = GetCOREInterface();
    auto* camera = static_cast<Object*>(core->CreateInstance(CAMERA_CLASS_ID, kHostCameraClassID));
    camera->GetParamBlock(0)->SetValue(kCameraFov, 0, fovDegrees * kPi / 180.0f);
    camera->GetParamBlock(0)->SetValue(kCameraOrthographic, 0, orthographic ? 1 : 0);
    camera->GetParamBlock(0)->SetValue(kCameraTargetDistance, 0, 50.0f);
    INode* node = core->CreateObjectNode(camera);
    node->SetNodeTM(0, tm);
    return node;
  }
};

// A camera at (0, -100, 0) looking along +Y, its up along +Z.
const Matrix3 kFrontCamera(Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, -1, 0), Point3(0, -100, 0));

TEST_F(ViewExpTest, AxisViewsCentreTheirPointAndShowTheirWorldWidthAcrossTheWindow) {
  // 200 x 100 pixels over 100 world units: 2 pixels per unit, the centre at pixel (100, 50).
  struct Case {
    AxisView axis;
    Point3 world;    // 10 units right and 5 units up on the screen from the centre (5, 5, 5)
    IPoint2 window;
  };
  const Case cases[] = {
      {AxisView::kTop, Point3(15, 10, -40), IPoint2(120, 40)},
      {AxisView::kFront, Point3(15, 70, 10), IPoint2(120, 40)},
      {AxisView::kLeft, Point3(-30, -5, 10), IPoint2(120, 40)},
  };
  view.SetWindowSize(200, 100);
  for (const Case& c : cases) {
    view.SetAxisView(c.axis, Point3(5, 5, 5), 100.0f);
    DWORD clip = 1;
    const IPoint3 out = WindowOf(c.world, &clip);
    EXPECT_EQ(clip, 0u);
    EXPECT_EQ(IPoint2(out.x, out.y), c.window) << static_cast<int>(c.axis);
    EXPECT_FALSE(view.IsPerspView());
    EXPECT_FLOAT_EQ(view.GetVPWorldWidth(c.world), 100.0f);
  }
  // Off the window's right side and above its top.
  view.SetAxisView(AxisView::kTop, Point3(5, 5, 5), 100.0f);
  DWORD clip = 0;
  WindowOf(Point3(500, 5, 5), &clip);
  EXPECT_NE(clip, 0u);
  WindowOf(Point3(5, 500, 5), &clip);
  EXPECT_NE(clip, 0u);
}

TEST_F(ViewExpTest, APerspectiveViewDividesByDepthAndClipsWhatIsBehindIt) {
  // 90 degrees across 200 pixels: a focal length of 100 pixels.
  view.SetWindowSize(200, 100);
  view.SetPerspectiveView(kFrontCamera, kPi / 2);
  EXPECT_TRUE(view.IsPerspView());
  DWORD clip = 1;
  const IPoint3 out = WindowOf(Point3(10, 0, 5), &clip);  // depth 100
  EXPECT_EQ(clip, 0u);
  EXPECT_EQ(out, IPoint3(110, 45, 100));
  EXPECT_EQ(IPoint2(WindowOf(Point3(10, 100, 5)).x, 0), IPoint2(105, 0));  // depth 200
  EXPECT_FLOAT_EQ(view.GetVPWorldWidth(Point3(10, 0, 5)), 200.0f);
  EXPECT_FLOAT_EQ(view.GetVPWorldWidth(Point3(0, 100, 0)), 400.0f);
  WindowOf(Point3(0, -150, 0), &clip);
  EXPECT_NE(clip, 0u);

  // The ray under a pixel runs from the camera through what shows there.
  const Ray ray = view.MapScreenToWorldRay(110, 45);
  EXPECT_NEAR(Length(ray.dir), 1.0f, 1e-6f);
  const Point3 at100 = ray.p + ray.dir * (100.0f / ray.dir.y);
  EXPECT_NEAR(at100.x, 10.0f, 1e-4f);
  EXPECT_NEAR(at100.z, 5.0f, 1e-4f);
}

TEST_F(ViewExpTest, ResizingKeepsWhatTheViewShowsAcrossTheWindow) {
  view.SetAxisView(AxisView::kTop, Point3(), 100.0f);
  view.SetWindowSize(400, 300);
  EXPECT_EQ(view.getGW()->getWinSizeX(), 400);
  EXPECT_EQ(view.getGW()->getWinSizeY(), 300);
  EXPECT_FLOAT_EQ(view.GetVPWorldWidth(Point3()), 100.0f);
  const IPoint3 out = WindowOf(Point3(50, 0, 0));
  EXPECT_EQ(IPoint2(out.x, out.y), IPoint2(400, 150));
}

TEST_F(ViewExpTest, SnappingMeetsTheConstructionPlaneAndKeepsTheScreenPoint) {
  // The creation view that creation callbacks see: one pixel per unit, y down the screen.
  IPoint2 out;
  EXPECT_EQ(view.SnapPoint(IPoint2(12, 30), out), Point3(12, -30, 0));
  EXPECT_EQ(out, IPoint2(12, 30));

  // Looking down at 45 degrees from (0, -100, 100): the centre of the window is the origin.
  view.SetWindowSize(200, 100);
  view.SetPerspectiveView(RotateXMatrix(kPi / 4) * TransMatrix(Point3(0, -100, 100)), kPi / 2);
  const Point3 snapped = view.SnapPoint(IPoint2(100, 50), out);
  EXPECT_NEAR(snapped.x, 0.0f, 1e-3f);
  EXPECT_NEAR(snapped.y, 0.0f, 1e-3f);
  EXPECT_EQ(snapped.z, 0.0f);

  // The front view's plane is world XZ.
  view.SetAxisView(AxisView::kFront, Point3(0, 50, 0), 200.0f);
  const Point3 front = view.SnapPoint(IPoint2(150, 25), out);
  EXPECT_NEAR(front.x, 50.0f, 1e-4f);
  EXPECT_NEAR(front.y, 0.0f, 1e-4f);
  EXPECT_NEAR(front.z, 25.0f, 1e-4f);
}

TEST_F(ViewExpTest, ACameraNodeGivesItsViewAndOtherNodesNone) {
  view.SetWindowSize(200, 100);
  ASSERT_TRUE(view.SetCameraView(CameraNode(false, 90, kFrontCamera), 0));
  EXPECT_TRUE(view.IsPerspView());
  EXPECT_EQ(WindowOf(Point3(10, 0, 5)), IPoint3(110, 45, 100));

  // Orthographic: 2 x 50 x tan(45 degrees) = 100 units across.
  ASSERT_TRUE(view.SetCameraView(CameraNode(true, 90, kFrontCamera), 0));
  EXPECT_FALSE(view.IsPerspView());
  EXPECT_FLOAT_EQ(view.GetVPWorldWidth(Point3()), 100.0f);
  const IPoint3 out = WindowOf(Point3(10, 0, 5));
  EXPECT_EQ(IPoint2(out.x, out.y), IPoint2(120, 40));

  auto* box = static_cast<Object*>(
      GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
  EXPECT_FALSE(view.SetCameraView(GetCOREInterface()->CreateObjectNode(box), 0));
  EXPECT_FALSE(view.SetCameraView(nullptr, 0));
  EXPECT_FLOAT_EQ(view.GetVPWorldWidth(Point3()), 100.0f);
}

class CountedHitData : public HitData {
 public:
  explicit CountedHitData(int& alive) : alive(alive) { ++alive; }
  ~CountedHitData() override { --alive; }
  int& alive;
};

TEST_F(ViewExpTest, TheHitLogKeepsEveryHitAndOwnsItsData) {
  int alive = 0;
  INode a, b;
  EXPECT_EQ(view.GetClosestHit(), nullptr);
  view.LogHit(&a, nullptr, 3, 7, new CountedHitData(alive));
  view.CtrlLogHit(&b, 1, 0, 9);
  view.LogHit(&a, nullptr, 1, 8);
  ASSERT_EQ(view.NumSubObjHits(), 3);
  EXPECT_EQ(alive, 1);
  const HitRecord* closest = view.GetClosestHit();
  ASSERT_NE(closest, nullptr);
  EXPECT_EQ(closest->nodeRef, &b);  // the first of the two nearest
  EXPECT_EQ(closest->infoExtra, 9u);
  EXPECT_EQ(view.GetSubObjHitList()[0].hitInfo, 7u);
  view.ClearSubObjHitList();
  EXPECT_EQ(view.NumSubObjHits(), 0);
  EXPECT_EQ(alive, 0);
}

}  // namespace
