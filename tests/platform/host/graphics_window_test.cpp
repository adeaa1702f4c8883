// The graphics window: lines, segments and markers drawn into its picture with depth, and the
// same primitives tested against hit regions in pick mode; the host's own objects drawn as
// wireframes by a redraw.
#include "host/graphics_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "host/inode.h"
#include "host/iparamb2.h"
#include "host/png_image.h"
#include "host/primitive_objects.h"
#include "host/shape_object.h"
#include "host/viewexp.h"
#include "host/viewport_redraw.h"
#include "support/fresh_host.h"

namespace {

// A colour in bytes, held as ints so that it prints as numbers and a wrong value is not wrapped
// into range.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Lets a failed comparison print the colour; without it the test library would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb kBackground{41, 43, 48};  // GraphicsWindow::kBackground in bytes
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0};

// A top view of 100 x 100 pixels over the world square -50..50: world (x, y) shows at pixel
// (50 + x, 50 - y).
class GraphicsWindowTest : public FreshHost {
 protected:
  // The base set-up comes first so that the host is fresh before the view is used. A view width of
  // 100 over 100 pixels makes one world unit one pixel, which the expected positions below rely
  // on. The graphics window belongs to the view, so nothing here releases it.
  void SetUp() override {
    FreshHost::SetUp();
    view.SetWindowSize(100, 100);
    view.SetAxisView(AxisView::kTop, Point3(), 100.0f);
    gw = view.getGW();
    gw->ClearPicture(GraphicsWindow::kBackground);
  }

  Rgb Pixel(int x, int y) const {
    const auto p = gw->PixelAt(x, y);
    return {p[0], p[1], p[2]};
  }
  // Counts over the whole picture, so a test can show that nothing was drawn beyond the pixels it
  // names.
  int CountNot(const Rgb& colour) const {
    int count = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) count += Pixel(x, y) == colour ? 0 : 1;
    return count;
  }
  void Segment(Point3 a, Point3 b) {
    Point3 ends[2] = {a, b};
    gw->segment(ends, 1);
  }
  // Prepares the window for one pick: the region with a tolerance of 4 pixels, pick mode added to
  // the limits already set, and the hit code cleared so that it reflects just what is drawn next.
  // Pick mode stays on afterwards.
  void Pick(int type, int crossing, std::initializer_list<IPoint2> points) {
    std::vector<IPoint2> p(points);
    HitRegion region;
    MakeHitRegion(region, type, crossing, 4, p.data());
    gw->setHitRegion(&region);
    gw->setRndLimits(gw->getRndLimits() | GW_PICK);
    gw->clearHitCode();
  }

  ViewExp view;
  GraphicsWindow* gw = nullptr;
};

TEST_F(GraphicsWindowTest, ASegmentLightsThePixelsAlongItInTheLineColour) {
  gw->setColor(LINE_COLOR, 1, 0, 0);
  gw->setTransform(TransMatrix(Point3(-20, 0, 0)));  // object space shifted 20 units left
  Segment(Point3(0, 10, 0), Point3(40, 10, 0));       // world (-20, 10) .. (20, 10)
  // World x -20..20 shows at columns 30..70 and y = 10 at row 40. Both ends are lit, hence 41
  // pixels and not 40.
  for (int x = 30; x <= 70; ++x) EXPECT_EQ(Pixel(x, 40), kRed) << x;
  EXPECT_EQ(Pixel(29, 40), kBackground);
  EXPECT_EQ(Pixel(71, 40), kBackground);
  EXPECT_EQ(CountNot(kBackground), 41);
}

TEST_F(GraphicsWindowTest, TheNearerLineWinsWhereverItIsDrawn) {
  // Drawing in both orders separates a real depth test from the last line simply covering the
  // first.
  for (bool nearFirst : {true, false}) {
    gw->ClearPicture(GraphicsWindow::kBackground);
    auto drawNear = [&] {  // red, at z = 10 (nearer to a top view)
      gw->setColor(LINE_COLOR, 1, 0, 0);
      Segment(Point3(-30, 0, 10), Point3(30, 0, 10));
    };
    auto drawFar = [&] {  // green, crossing it at z = -10
      gw->setColor(LINE_COLOR, 0, 1, 0);
      Segment(Point3(0, -30, -10), Point3(0, 30, -10));
    };
    if (nearFirst) {
      drawNear();
      drawFar();
    } else {
      drawFar();
      drawNear();
    }
    // The lines cross at the world origin, pixel (50, 50). Pixel (50, 40) is world (0, 10), where
    // just the green line runs.
    EXPECT_EQ(Pixel(50, 50), kRed) << nearFirst;
    EXPECT_EQ(Pixel(50, 40), kGreen) << nearFirst;
  }
}

TEST_F(GraphicsWindowTest, MarkersWindowLinesAndPolylinesDrawWhereTheySay) {
  gw->setColor(LINE_COLOR, 0, 1, 0);
  Point3 dot(10, 10, 0), star(-20, -20, 0);
  gw->marker(&dot, SM_DOT_MRKR);
  EXPECT_EQ(Pixel(60, 40), kGreen);
  EXPECT_EQ(CountNot(kBackground), 1);
  gw->marker(&star, ASTERISK_MRKR);
  // 17 is a centre and eight arms of two pixels. The star stands at pixel (30, 70), so (32, 68) is
  // the tip of a diagonal arm.
  EXPECT_EQ(CountNot(kBackground), 1 + 17);
  EXPECT_EQ(Pixel(30 + 2, 70 - 2), kGreen);

  // Window pixels with y up from the bottom edge, over what is there.
  gw->ClearPicture(GraphicsWindow::kBackground);
  IPoint3 line[2] = {IPoint3(10, 10, 0), IPoint3(10, 30, 0)};
  // With y counted from the bottom, 10 and 30 show at rows 90 and 70, and the line covers 21
  // pixels with both ends.
  gw->hPolyline(2, line, nullptr, 0, nullptr);
  EXPECT_EQ(Pixel(10, 90), kGreen);
  EXPECT_EQ(Pixel(10, 70), kGreen);
  EXPECT_EQ(CountNot(kBackground), 21);

  // A closed square polyline draws its four edges.
  gw->ClearPicture(GraphicsWindow::kBackground);
  Point3 square[4] = {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(10, 10, 0), Point3(-10, 10, 0)};
  gw->polyline(4, square, nullptr, 1, nullptr);
  // Each side is 20 pixels long and the four corners are shared, so the outline has 4 * 20 pixels.
  // Without the closing edge at column 40 there would be fewer.
  EXPECT_EQ(CountNot(kBackground), 80);
  EXPECT_EQ(Pixel(40, 50), kGreen);  // on the closing edge
}

TEST_F(GraphicsWindowTest, APerspectiveViewDrawsOnlyWhatIsInFrontOfTheCamera) {
  // The last row puts the camera at (0, -100, 0), and the third points its z axis backwards along
  // -y, so it looks towards +y. Points with y below -100 are behind it.
  view.SetPerspectiveView(Matrix3(Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, -1, 0), Point3(0, -100, 0)),
                          1.5f);
  gw->ClearPicture(GraphicsWindow::kBackground);
  gw->setColor(LINE_COLOR, 1, 0, 0);
  // The segment passes through the camera along the view axis, so it must be cut before
  // projection; its visible part falls on the centre pixel.
  Segment(Point3(0, -300, 0), Point3(0, 100, 0));  // from behind the camera to far ahead
  EXPECT_GT(CountNot(kBackground), 0);
  EXPECT_EQ(Pixel(50, 50), kRed);  // the far end, on the view axis
  Segment(Point3(0, -300, 0), Point3(10, -200, 0));  // wholly behind
  Point3 behind(0, -200, 0);
  gw->marker(&behind, SM_DOT_MRKR);
  IPoint3 out;
  // A non-zero result reports a point that cannot be shown.
  EXPECT_NE(gw->wTransPoint(&behind, &out), 0u);
  // Comparisons with NaN are false, so a plain "is it behind" test would let this point through.
  Point3 notANumber(std::numeric_limits<float>::quiet_NaN(), 0, 0);
  EXPECT_NE(gw->wTransPoint(&notANumber, &out), 0u);
}

TEST_F(GraphicsWindowTest, PickModeTestsSegmentsAgainstRegionsWithoutDrawing) {
  // A segment from pixel (30, 50) to (70, 50).
  struct Case {
    const char* what;
    int type, crossing;
    std::initializer_list<IPoint2> points;
    bool hit;
    DWORD distance;
  };
  // The pairs sit on both sides of each limit. With a tolerance of 4, a point 3 pixels off hits
  // and one 5 off misses. A circle is given as its centre and a point on its rim: from (50, 60),
  // radius 10 reaches the segment's row 50 and radius 9 does not. One box has its corners in
  // reverse order, and a fence ends at kFenceEnd.
  const Case cases[] = {
      {"point on it", HITTYPE_POINT, 0, {{40, 50}}, true, 0},
      {"point 3 px off", HITTYPE_POINT, 0, {{40, 53}}, true, 3},
      {"point 3 px beyond its end", HITTYPE_POINT, 0, {{73, 50}}, true, 3},
      {"point 5 px off", HITTYPE_POINT, 0, {{40, 55}}, false, 0},
      {"box over its middle, crossing", HITTYPE_BOX, 1, {{45, 40}, {55, 60}}, true, 0},
      {"box over its middle, window", HITTYPE_BOX, 0, {{45, 40}, {55, 60}}, false, 0},
      {"box around it, window", HITTYPE_BOX, 0, {{80, 60}, {20, 40}}, true, 0},
      {"box beside it", HITTYPE_BOX, 1, {{45, 60}, {55, 70}}, false, 0},
      {"circle touching it", HITTYPE_CIRCLE, 1, {{50, 60}, {50, 50}}, true, 0},
      {"circle short of it", HITTYPE_CIRCLE, 1, {{50, 60}, {50, 51}}, false, 0},
      {"circle around it, window", HITTYPE_CIRCLE, 0, {{50, 50}, {50, 75}}, true, 0},
      {"fence crossing it", HITTYPE_FENCE, 1, {{45, 40}, {55, 40}, {50, 60}, {kFenceEnd, 0}}, true, 0},
      {"fence crossing it, window", HITTYPE_FENCE, 0, {{45, 40}, {55, 40}, {50, 60}, {kFenceEnd, 0}}, false, 0},
      {"fence around it, window", HITTYPE_FENCE, 0, {{10, 30}, {90, 30}, {50, 90}, {kFenceEnd, 0}}, true, 0},
  };
  // Recording is switched on so that the last primitive can be asked below whether it was drawn
  // for picking.
  gw->RecordPrimitives(true);
  for (const Case& c : cases) {
    Pick(c.type, c.crossing, c.points);
    Segment(Point3(-20, 0, 0), Point3(20, 0, 0));
    EXPECT_EQ(gw->checkHitCode() != 0, c.hit) << c.what;
    // The distance means something for a hit alone, so the 0 given for misses is not checked.
    if (c.hit) {
      EXPECT_EQ(gw->getHitDistance(), c.distance) << c.what;
    }
  }
  EXPECT_TRUE(gw->Recorded().back().picking);
  // Covers the whole table: none of the picks may have left a pixel.
  EXPECT_EQ(CountNot(kBackground), 0);

  // A window selection hits only when everything tested lies inside.
  Pick(HITTYPE_BOX, 0, {{20, 40}, {80, 60}});
  Segment(Point3(-20, 0, 0), Point3(20, 0, 0));
  Point3 outside(45, 45, 0);
  // The marker is at pixel (95, 5), outside the box, and cancels the hit the segment alone would
  // give.
  gw->marker(&outside, SM_DOT_MRKR);
  EXPECT_FALSE(gw->checkHitCode());
  // Clearing the code forgets the miss too, so the same segment in the same region hits again.
  gw->clearHitCode();
  Segment(Point3(-20, 0, 0), Point3(20, 0, 0));
  EXPECT_TRUE(gw->checkHitCode());
}

TEST_F(GraphicsWindowTest, StartsLitWithoutPickingAndKeepsWhatItDrewForTheHost) {
  // Made on its own, without the fixture's changes, to see the defaults.
  GraphicsWindow fresh;
  EXPECT_EQ(fresh.getRndLimits(), GW_ILLUM);
  EXPECT_FALSE(fresh.checkHitCode());

  gw->RecordPrimitives(true);
  gw->setColor(LINE_COLOR, 0, 1, 0);
  const Matrix3 tm = TransMatrix(Point3(1, 2, 3));
  gw->setTransform(tm);
  Point3 line[3] = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0)};
  gw->polyline(3, line, nullptr, 0, nullptr);
  ASSERT_EQ(gw->Recorded().size(), 1u);
  const DrawnPrimitive& drawn = gw->Recorded()[0];
  EXPECT_EQ(drawn.kind, DrawnPrimitive::kPolyline);
  // The points are kept in object space, as passed in, with the transform beside them: they are
  // not moved by (1, 2, 3).
  EXPECT_EQ(drawn.points, std::vector<Point3>(line, line + 3));
  EXPECT_EQ(drawn.transform, tm);
  EXPECT_EQ(drawn.color, Color(0, 1, 0));
  EXPECT_FALSE(drawn.closed);
  EXPECT_FALSE(drawn.picking);
}

TEST_F(GraphicsWindowTest, ThePictureIsWrittenAsAPngFile) {
  gw->setColor(LINE_COLOR, 1, 0, 0);
  Segment(Point3(-20, 0, 0), Point3(20, 0, 0));
  std::string error;
  const std::string path = (root / "picture.png").string();
  ASSERT_TRUE(gw->WritePicture(path, error)) << error;
  PngImage image;
  ASSERT_TRUE(ReadPngFile(path, image, error)) << error;
  ASSERT_EQ(image.width, 100);
  ASSERT_EQ(image.height, 100);
  // Four bytes a pixel, rows from the top: row 50, column 40 lies on the line and starts at byte 4
  // * 5040 = 20160, its red value. The next byte is green.
  EXPECT_EQ(image.rgba[4 * (50 * 100 + 40)], 255);
  EXPECT_EQ(image.rgba[4 * (50 * 100 + 40) + 1], 0);
  EXPECT_EQ(image.rgba[4 * (10 * 100 + 10)], kBackground.r);
}

TEST_F(GraphicsWindowTest, ARedrawShowsTheHostsMeshesAndSplinesAsWireframesUnlessHidden) {
  Interface* core = GetCOREInterface();
  // Makes a 20-unit cube standing at the given position. The wire colour is a COLORREF with red in
  // the lowest byte, so 0x0000FF is red.
  auto makeBox = [&](const Point3& at, DWORD wire) {
    auto* box = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
    box->GetParamBlock(0)->SetValue(kBoxLength, 0, 20.0f);
    box->GetParamBlock(0)->SetValue(kBoxWidth, 0, 20.0f);
    box->GetParamBlock(0)->SetValue(kBoxHeight, 0, 20.0f);
    INode* node = core->CreateObjectNode(box);
    node->SetNodeTM(0, TransMatrix(at));
    node->SetWireColor(wire);
    return node;
  };
  makeBox(Point3(-20, 0, 0), 0x0000FF);
  INode* green = makeBox(Point3(20, 0, 0), 0x00FF00);
  makeBox(Point3(0, 30, 0), 0x00FF00)->Hide(TRUE);
  // Selection changes how this box is drawn, which the white pixel at the end checks.
  core->SelectNode(green);
  // A closed red spline through world (-40, -40), (40, -40), (40, -30).
  auto* shape = static_cast<SplineShape*>(
      static_cast<Object*>(core->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID)));
  // The knots are added through a reference into the shape, so the spline is complete before the
  // node is made and drawn.
  Spline3D& spline = shape->shape.splines.emplace_back();
  for (const Point3& p : {Point3(-40, -40, 0), Point3(40, -40, 0), Point3(40, -30, 0)})
    spline.AddKnot(SplineKnot::Corner(p));
  spline.SetClosed(true);
  core->CreateObjectNode(shape)->SetWireColor(0x0000FF);
  RedrawViewport(view, 0);
  EXPECT_EQ(Pixel(50, 90), kRed);  // on the spline's first segment
  EXPECT_EQ(Pixel(90, 85), kRed);  // on its second
  // The closing segment runs from (40, -30) to (-40, -40); at x = 0 it is at y = -35, which is row
  // 85.
  EXPECT_EQ(Pixel(50, 85), kRed);  // on the closing one
  // Lies between the first and the closing segment, so it would be lit if the spline were filled.
  EXPECT_EQ(Pixel(50, 88), kBackground);
  // The red box spans world x -30..-10, y -10..10: its outline from the top, no diagonals.
  EXPECT_EQ(Pixel(20, 45), kRed);
  EXPECT_EQ(Pixel(30, 40), kRed);
  // World (-25, 5) is on the line between the corners (-30, 10) and (-10, -10), so it would be lit
  // if that diagonal of the face were drawn.
  EXPECT_EQ(Pixel(25, 45), kBackground);
  // World (10, 5), on the left edge of the second box, whose own wire colour is green.
  EXPECT_EQ(Pixel(60, 45), (Rgb{255, 255, 255}));  // selected: white
  // World (0, 20), where the near edge of the box around (0, 30) would run.
  EXPECT_EQ(Pixel(50, 30), kBackground);           // the hidden box's edge
}

TEST(HitRegionTest, MakeHitRegionNormalisesBoxesAndReadsCirclesAndFences) {
  HitRegion region;
  IPoint2 box[2] = {IPoint2(30, 5), IPoint2(10, 20)};
  // The corners come in mixed order, and the rectangle must still have left below right and top
  // below bottom, or inside tests against it would fail.
  MakeHitRegion(region, HITTYPE_BOX, 0, 4, box);
  EXPECT_EQ(region.type, RECT_RGN);
  EXPECT_EQ(region.crossing, 0);
  EXPECT_EQ(region.rect.left, 10);
  EXPECT_EQ(region.rect.right, 30);
  EXPECT_EQ(region.rect.top, 5);
  EXPECT_EQ(region.rect.bottom, 20);

  IPoint2 circle[2] = {IPoint2(10, 10), IPoint2(13, 14)};
  MakeHitRegion(region, HITTYPE_CIRCLE, 1, 4, circle);
  EXPECT_EQ(region.type, CIRCLE_RGN);
  // The second point is 3 across and 4 down from the centre, so the radius is 5.
  EXPECT_EQ(region.radius, 5);

  IPoint2 fence[4] = {IPoint2(0, 0), IPoint2(5, 0), IPoint2(0, 5), IPoint2(kFenceEnd, 0)};
  MakeHitRegion(region, HITTYPE_FENCE, 1, 4, fence);
  EXPECT_EQ(region.type, FENCE_RGN);
  // The kFenceEnd entry just ends the list and is not stored as a corner.
  EXPECT_EQ(region.fence.size(), 3u);

  IPoint2 point(7, 8);
  MakeHitRegion(region, HITTYPE_POINT, 0, 4, &point);
  EXPECT_EQ(region.type, POINT_RGN);
  // Crossing was passed as 0 but is stored as 1: a segment cannot lie wholly within a point, so a
  // window selection by point would find nothing.
  EXPECT_EQ(region.crossing, 1);
  EXPECT_EQ(region.epsilon, 4);
  EXPECT_EQ(region.pt, point);
}

}  // namespace
