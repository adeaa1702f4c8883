// The collision object in the viewports: its three circles, drawn and clicked.
#include <gtest/gtest.h>

#include "collision/collision_circles.h"
#include "collision/collision_object.h"
#include "collision/collision_object_class_desc.h"
#include "host/inode.h"
#include "host/viewexp.h"
#include "host/viewport_redraw.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

// A collision object of radius 10 at (20, 0, 0), seen from the top: 200 x 200 pixels over the
// world square -50..50, world (x, y) at pixel (100 + 2x, 100 - 2y).
class CollisionDisplayTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    object = new VerrandorCollision;
    object->pblock->SetValue(kCollisionObjectRadius, 0, 10.0f);
    object->ObjectValidity(0);
    node = GetCOREInterface()->CreateObjectNode(object);
    node->SetNodeTM(0, TransMatrix(Point3(20, 0, 0)));
    node->SetWireColor(0x00FF0000);  // blue
    view.SetWindowSize(200, 200);
    view.SetAxisView(AxisView::kTop, Point3(), 100.0f);
    view.getGW()->RecordPrimitives(true);
  }
  bool ClickAt(IPoint2 pixel) {
    view.ClearSubObjHitList();
    return object->HitTest(0, node, HITTYPE_POINT, 0, 0, &pixel, &view) != 0;
  }

  ViewExp view;
  VerrandorCollision* object = nullptr;
  INode* node = nullptr;
};

TEST_F(CollisionDisplayTest, ShowsThreeClosedCirclesInTheNodesColour) {
  for (bool selected : {false, true}) {
    if (selected) GetCOREInterface()->SelectNode(node);
    view.getGW()->ClearRecorded();
    EXPECT_EQ(object->Display(0, node, &view, 0), 0);
    const auto& drawn = view.getGW()->Recorded();
    ASSERT_EQ(drawn.size(), 3u);
    const auto circles = CollisionCircles(10.0f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(drawn[i].kind, DrawnPrimitive::kPolyline);
      EXPECT_TRUE(drawn[i].closed);
      EXPECT_EQ(drawn[i].points, std::vector<Point3>(circles[i].begin(), circles[i].end()));
      EXPECT_EQ(drawn[i].transform, node->GetObjectTM(0));
      EXPECT_EQ(drawn[i].color, selected ? Color(1, 1, 1) : Color(0, 0, 1));
    }
  }
}

TEST_F(CollisionDisplayTest, AClickOnACircleHitsAndLogsTheNodeAndOneInsideMisses) {
  // The XY circle passes through world (30, 0); seen from the top, the other two circles are
  // the lines y = 0 and x = 20 through the centre.
  EXPECT_TRUE(ClickAt(IPoint2(160, 100)));
  ASSERT_EQ(view.NumSubObjHits(), 1);
  EXPECT_EQ(view.GetClosestHit()->nodeRef, node);
  EXPECT_EQ(view.GetClosestHit()->distance, 0u);
  EXPECT_TRUE(ClickAt(IPoint2(148, 102)));  // 2 pixels off the XZ circle's line
  EXPECT_EQ(view.GetClosestHit()->distance, 2u);
  EXPECT_FALSE(ClickAt(IPoint2(148, 92)));  // world (24, 4): 8 pixels from every circle
  EXPECT_EQ(view.NumSubObjHits(), 0);
  // The window is left as it was found.
  EXPECT_EQ(view.getGW()->getRndLimits(), GW_ILLUM);
  EXPECT_FALSE(view.getGW()->checkHitCode());
}

// The host redraws a later frame: the Radius animated from 10 to 30 still draws, hits and
// bounds the circles of frame 0.
TEST_F(CollisionDisplayTest, AnAnimatedRadiusKeepsTheCirclesOfFrameZero) {
  const TimeValue later = 10 * GetTicksPerFrame();
  AnimateOn();
  object->pblock->SetValue(kCollisionObjectRadius, later, 30.0f);
  AnimateOff();
  ASSERT_FLOAT_EQ(object->pblock->GetFloat(kCollisionObjectRadius, later), 30.0f);

  view.getGW()->ClearRecorded();
  RedrawViewport(view, later);
  std::vector<DrawnPrimitive> circles;
  for (const DrawnPrimitive& drawn : view.getGW()->Recorded())
    if (drawn.kind == DrawnPrimitive::kPolyline) circles.push_back(drawn);
  ASSERT_EQ(circles.size(), 3u);
  const auto frameZero = CollisionCircles(10.0f);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(circles[i].points, std::vector<Point3>(frameZero[i].begin(), frameZero[i].end())) << i;

  // World (30, 0) lies on the circle of radius 10, world (50, 0) on one of 30.
  view.ClearSubObjHitList();
  IPoint2 onFrameZero(160, 100), onLater(200, 100);
  EXPECT_NE(object->HitTest(later, node, HITTYPE_POINT, 0, 0, &onFrameZero, &view), 0);
  view.ClearSubObjHitList();
  EXPECT_EQ(object->HitTest(later, node, HITTYPE_POINT, 0, 0, &onLater, &view), 0);

  Box3 box;
  object->GetWorldBoundBox(later, node, &view, box);
  EXPECT_EQ(box.Max(), Point3(31, 11, 11));
}

}  // namespace
}  // namespace verrandor
