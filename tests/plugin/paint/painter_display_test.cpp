// The paint object in the viewports: the brush circle, the icon and its boxes, the painted
// instances in each preview type with the point budget, the edit in progress drawn by its own
// painter, hit tests of the icon and the instances, and the bounding boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/graphics_window.h"
#include "host/rand_generator.h"
#include "host/viewexp.h"
#include "paint/add_modifier.h"
#include "paint/brush_cursor.h"
#include "paint/erase_modifier.h"
#include "paint/object_modifier.h"
#include "paint/painter_drawing.h"
#include "paint/painter_preview.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

// An edit in progress whose instances will be the given list: drawn through the painter's
// preview, and their positions added to boxes.
class ListedEdit : public ObjectModifier {
 public:
  // The list comes by value and is moved in, so the edit owns its own copy and a braced list
  // written in the call is enough.
  ListedEdit(VerrandorPainter* painter, std::vector<PaintedInstance> willBe)
      : ObjectModifier(painter), willBe(std::move(willBe)) {}
  // Applying and reverting leave the painter's array untouched, so what a test sees of this edit
  // can come only from its pending list.
  void Apply() override {}
  void Revert() override {}
  // Draws through the painter the edit was built with, so the pending list takes that painter's
  // source slots and preview type.
  void DisplayPending(ViewExp* vpt) override { DrawPainterPreview(vpt, *painter, willBe); }
  // Adds translations only, not the extents of the source boxes. The caller picks the space of the
  // box through tm, and whatever box already holds stays in it.
  void GetPendingBox(const Matrix3& tm, Box3& box) override {
    for (const PaintedInstance& instance : willBe) box += instance.tm.GetTrans() * tm;
  }
  std::vector<PaintedInstance> willBe;
};

// A top view of 200 x 200 pixels over the world square -50..50: world (x, y) shows at pixel
// (100 + 2x, 100 - 2y). The painter's node sits at the origin; its entry 0 is a 2 x 2 x 2 box
// standing on z = 0 with a red wire colour.
class PainterDisplayTest : public PainterTest {
 protected:
  // Recording is switched on before anything is drawn, since the tests read primitives back from
  // this window. The source is assigned before ObjectValidity runs, so the painter can take up
  // entry 0 before the first instance is added.
  void SetUp() override {
    PainterTest::SetUp();
    view.SetWindowSize(200, 200);
    view.SetAxisView(AxisView::kTop, Point3(), 100.0f);
    gw = view.getGW();
    gw->RecordPrimitives(true);
    painter = MakePainter(&node);
    source = MakeBox(2, 2, 2);
    source->SetWireColor(0x0000FF);
    SetSources(*painter, {{0, source}});
    painter->ObjectValidity(0);
  }
  // Edits are locals of the test bodies and are already destroyed here, so pendingModifier is
  // cleared before the base class tears the painters down. The brush state is global as well and
  // would otherwise carry a mode or a surface box into the next test.
  void TearDown() override {
    brushCursor = BrushCursor();
    pendingModifier = nullptr;
    PainterTest::TearDown();
  }

  // ObjectValidity follows the write so that the painter takes up the new value before the next
  // Display or hit test. Both overloads act on the fixture's painter alone; a second painter has
  // to be set up by hand.
  void SetParam(int id, int value) {
    painter->pblock->SetValue(id, 0, value);
    painter->ObjectValidity(0);
  }
  // The literal's type picks the overload: 20.0f comes here, 1 goes to the int version, and a
  // plain double would be ambiguous between the two.
  void SetParam(int id, float value) {
    painter->pblock->SetValue(id, 0, value);
    painter->ObjectValidity(0);
  }
  // A pure translation, so the source box stands unrotated and unscaled on the given point,
  // covering 1 unit to each side of it and 2 units upwards.
  static PaintedInstance At(const Point3& position, int32_t source = 0) {
    return Instance(source, TransMatrix(position));
  }

  // The record is cleared first, so what Recorded returns belongs to this one draw. When another
  // painter is passed its node must be passed too, or it would be drawn with the fixture's node.
  void Display(VerrandorPainter* which = nullptr, INode* itsNode = nullptr) {
    gw->ClearRecorded();
    (which ? which : painter)->Display(0, itsNode ? itsNode : node, &view, 0);
  }
  // A marker type of -1 accepts any marker. Matches keep the order they were drawn in, and several
  // tests rely on that to tell the icon from the instances and one instance from the next.
  std::vector<DrawnPrimitive> Recorded(DrawnPrimitive::Kind kind, int markerType = -1) const {
    std::vector<DrawnPrimitive> found;
    for (const DrawnPrimitive& drawn : gw->Recorded())
      if (drawn.kind == kind && (markerType < 0 || drawn.markerType == markerType)) found.push_back(drawn);
    return found;
  }
  // The world points of what was recorded of one kind, in the transform it was drawn in.
  std::vector<Point3> WorldPoints(DrawnPrimitive::Kind kind, int markerType = -1) const {
    // Primitives are recorded in the space they were drawn in, each with its own transform;
    // multiplying the two makes points of different instances comparable in world units.
    std::vector<Point3> points;
    for (const DrawnPrimitive& drawn : Recorded(kind, markerType))
      for (const Point3& p : drawn.points) points.push_back(p * drawn.transform);
    return points;
  }
  // World z drops out because the view looks straight down. For example (30, 0, 1) gives pixel
  // (160, 100) and (30, -30, 0) gives (160, 160). It holds for the fixture's top view only, not
  // after a test has switched to perspective.
  static IPoint2 PixelOf(const Point3& world) {
    return IPoint2(static_cast<int>(std::lround(100 + 2 * world.x)), static_cast<int>(std::lround(100 - 2 * world.y)));
  }
  // The hit list is emptied first, so its length afterwards counts this click alone.
  bool ClickAt(IPoint2 pixel) {
    view.ClearSubObjHitList();
    return painter->HitTest(0, node, HITTYPE_POINT, 0, 0, &pixel, &view) != 0;
  }
  // The instances a sub-object hit test logged, as indices into the painter's array.
  std::vector<int> SubObjectHits(int type, IPoint2* points, int flags = 0) {
    // The overload with the trailing argument is the sub-object hit test. It is expected to return
    // 0 even when something was hit, so the result is read from the view's log, where each record
    // must carry a HitPaintObject with the instance's index.
    view.ClearSubObjHitList();
    EXPECT_EQ(painter->HitTest(0, node, type, 0, flags, points, &view, nullptr), 0);
    std::vector<int> hits;
    const HitLog& log = view.GetSubObjHitList();
    for (int i = 0; i < log.Count(); ++i) {
      auto* data = dynamic_cast<HitPaintObject*>(log[i].hitData.get());
      EXPECT_NE(data, nullptr);
      if (data != nullptr) hits.push_back(data->index);
    }
    return hits;
  }

  ViewExp view;
  GraphicsWindow* gw = nullptr;
  VerrandorPainter* painter = nullptr;
  INode* node = nullptr;
  INode* source = nullptr;
};

// Two conditions decide whether the circle is drawn, an active view and a brush mode; the pending
// edit changes only its colour. The edit's list is empty, so it adds no drawing of its own.
TEST_F(PainterDisplayTest, TheBrushCircleShowsInTheActiveViewWhileABrushModeIsOnRedWhileAnEditIsPending) {
  SetParam(kPainterBrushRadius, 20.0f);
  ListedEdit edit(painter, {});
  struct Case {
    int32_t mode;
    bool activeView, pending;
    bool drawn;
    Color color;
  };
  // The last row shows that a pending edit does not bring the circle into an inactive view.
  const Case cases[] = {
      {kPaintBrushMode, true, false, true, Color(0, 0, 0)},   {kPaintBrushMode, true, true, true, Color(1, 0, 0)},
      {kEraseBrushMode, true, false, true, Color(0, 0, 0)},   {kEraseBrushMode, true, true, true, Color(1, 0, 0)},
      {kNoBrushMode, true, false, false, Color()},            {kPaintBrushMode, false, false, false, Color()},
      {kEraseBrushMode, false, true, false, Color()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " active " << c.activeView << " pending " << c.pending);
    brushCursor.activeBrushMode = c.mode;
    brushCursor.lastBrushPoint = IPoint2(60, 40);
    view.SetActive(c.activeView);
    pendingModifier = c.pending ? &edit : nullptr;
    Display();
    const auto circles = Recorded(DrawnPrimitive::kWindowPolyline);
    ASSERT_EQ(circles.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    const DrawnPrimitive& circle = circles[0];
    EXPECT_TRUE(circle.closed);
    EXPECT_EQ(circle.color.r, c.color.r);
    EXPECT_EQ(circle.color.g, c.color.g);
    EXPECT_EQ(circle.color.b, c.color.b);
    ASSERT_EQ(circle.points.size(), 32u);
    // Centred on the cursor, y counted up from the window's bottom edge (200 - 40).
    for (int k = 0; k < 32; ++k) {
      // 32 points in steps of pi/16, starting at the top and cut towards zero after scaling by the
      // radius of 20. For k = 4 both offsets are 14.14, cut to 14, giving (74, 174); for k = 8 the
      // point is (80, 160). Rounding instead of cutting would shift some of the points by a pixel.
      const double theta = k * std::numbers::pi / 16.0;
      EXPECT_EQ(circle.points[k].x, 60 + static_cast<int>(std::sin(theta) * 20.0f)) << k;
      EXPECT_EQ(circle.points[k].y, 160 + static_cast<int>(std::cos(theta) * 20.0f)) << k;
    }
  }
}

TEST_F(PainterDisplayTest, TheIconBoxesEncloseEveryDrawnIconPoint) {
  // Moving the node 100 units along x makes its local and world spaces differ, so a box computed
  // in the wrong one fails the containment checks below.
  node->SetNodeTM(0, TransMatrix(Point3(100, 0, 0)));
  SetParam(kPainterDummySize, 10.0f);
  // With no preview, the icon is the sole source of segments, and the boxes are measured against
  // it alone.
  SetParam(kPainterPreviewType, static_cast<int>(kPainterPreviewNone));
  Display();
  const std::vector<Point3> world = WorldPoints(DrawnPrimitive::kSegment);
  ASSERT_FALSE(world.empty());
  Box3 worldBox, localBox, subObjectBox;
  painter->GetWorldBoundBox(0, node, &view, worldBox);
  painter->GetLocalBoundBox(0, node, &view, localBox);
  // The extra argument selects the sub-object overload, which adds to the box it is given; that
  // box therefore starts out empty here.
  painter->GetWorldBoundBox(0, node, &view, subObjectBox, nullptr);
  // The margin absorbs float rounding, since many icon points lie exactly on a face of the box.
  worldBox.EnlargeBy(1e-4f);
  localBox.EnlargeBy(1e-4f);
  subObjectBox.EnlargeBy(1e-4f);
  Box3 drawn;
  for (const Point3& p : world) {
    drawn += p;
    EXPECT_TRUE(worldBox.Contains(p)) << p.x << ", " << p.y << ", " << p.z;
    EXPECT_TRUE(subObjectBox.Contains(p)) << p.x << ", " << p.y << ", " << p.z;
    EXPECT_TRUE(localBox.Contains(p - Point3(100, 0, 0))) << p.x << ", " << p.y << ", " << p.z;
  }
  // The icon reaches from the brush's rim to the last tuft's blades (h = 5).
  EXPECT_NEAR(drawn.Min().x, 95.0f, 1e-3f);
  // The z limits equal the node's own, because the node was moved along x only; the x limit of 95
  // is the node's 100 less the 5 of h.
  EXPECT_NEAR(drawn.Max().z, 15.0f, 1e-3f);
  EXPECT_NEAR(drawn.Min().z, -10.0f, 1e-3f);
  EXPECT_LT(drawn.Min().y, -10.0f);
}

TEST_F(PainterDisplayTest, TheIconIsDrawnInTheNodesColourBlackWhenOffWhiteWhenSelected) {
  // The source keeps a different colour from the node, so an icon painted in the source's red
  // would be noticed.
  source->SetWireColor(0x0000FF);
  // The packed colour holds red in its lowest byte: 0x00FF8000 is blue 255, green 128 and red 0,
  // which gives the (0, 128/255, 1) expected in the first case.
  node->SetWireColor(0x00FF8000);
  struct Case {
    int on;
    bool selected;
    Color color;
  };
  // Selection takes precedence over the off state: the icon is white when selected whether the
  // painter is on or off, and black needs both off and unselected.
  const Case cases[] = {{1, false, Color(0, 128 / 255.0f, 1)}, {0, false, Color(0, 0, 0)}, {0, true, Color(1, 1, 1)},
                        {1, true, Color(1, 1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "on " << c.on << " selected " << c.selected);
    SetParam(kPainterIsOn, c.on);
    if (c.selected)
      GetCOREInterface()->SelectNode(node);
    else
      GetCOREInterface()->DeSelectNode(node);
    Display();
    const auto segments = Recorded(DrawnPrimitive::kSegment);
    ASSERT_FALSE(segments.empty());
    EXPECT_NEAR(segments.front().color.r, c.color.r, 1e-6f);
    EXPECT_NEAR(segments.front().color.g, c.color.g, 1e-6f);
    EXPECT_NEAR(segments.front().color.b, c.color.b, 1e-6f);
  }
}

// How many segments the icon alone is.
int IconSegmentCount() {
  // A separate window keeps this count out of the fixture's record. The tests use the number both
  // as a total and as the index of the first instance segment, which requires that the icon is
  // drawn before the instances and that its segment count does not depend on the size of 10 chosen
  // here.
  GraphicsWindow window;
  window.RecordPrimitives(true);
  DrawPainterIcon(&window, 10.0f);
  return static_cast<int>(window.Recorded().size());
}

TEST_F(PainterDisplayTest, EachPreviewTypeDrawsTheInstancesAndNothingWhenOffOrNone) {
  SetInstances(*painter, {At(Point3(30, 0, 0)), At(Point3(-30, 0, 0))});
  const int icon = IconSegmentCount();
  struct Case {
    int type, on;
    int segments, dots;
  };
  // A box preview is 12 edges and a cross 3 lines per instance, so two instances add 24 or 6
  // segments to the icon's. Being off removes the instances whatever the type, but leaves the
  // icon.
  const Case cases[] = {
      {kPainterPreviewBox, 1, icon + 2 * 12, 0}, {kPainterPreviewCross, 1, icon + 2 * 3, 0},
      {kPainterPreviewNone, 1, icon, 0},         {kPainterPreviewBox, 0, icon, 0},
      {kPainterPreviewPoints, 0, icon, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " on " << c.on);
    SetParam(kPainterPreviewType, c.type);
    SetParam(kPainterIsOn, c.on);
    Display();
    EXPECT_EQ(static_cast<int>(Recorded(DrawnPrimitive::kSegment).size()), c.segments);
    EXPECT_EQ(static_cast<int>(Recorded(DrawnPrimitive::kMarker).size()), c.dots);
  }
  // On, in Points mode, both instances draw points on their box.
  SetParam(kPainterIsOn, 1);
  SetParam(kPainterPreviewType, static_cast<int>(kPainterPreviewPoints));
  Display();
  const std::vector<Point3> dots = WorldPoints(DrawnPrimitive::kMarker, SM_DOT_MRKR);
  ASSERT_FALSE(dots.empty());
  int right = 0, left = 0;
  for (const Point3& p : dots) {
    // The source is 2 units wide, so each dot must lie within 1 unit of its instance's x; the
    // extra 0.0001 allows for rounding.
    const bool onRight = std::abs(p.x - 30) <= 1.0001f, onLeft = std::abs(p.x + 30) <= 1.0001f;
    EXPECT_TRUE(onRight || onLeft) << p.x;
    right += onRight;
    left += onLeft;
  }
  // Both instances share one source and therefore one estimate and one scale, so neither may get
  // more points than the other.
  EXPECT_EQ(right, left);
  EXPECT_GT(right, 0);
}

TEST_F(PainterDisplayTest, InstancesAreTintedPerEntryLightenedWhenSelectedRedWhenSelectedAtTheSubObjectLevel) {
  SetParam(kPainterPreviewType, static_cast<int>(kPainterPreviewCross));
  std::vector<PaintedInstance> list = {At(Point3(30, 0, 0)), At(Point3(-30, 0, 0))};
  // This is the instance's own sub-object selection, separate from the selection of the painter's
  // node; the cases below combine the two.
  list[1].selected = 1;
  SetInstances(*painter, list);
  // The tint of entry i: 0.7 + 0.3 x the second draw after seeding with i, times the red wire.
  auto tint = [](int i) {
    // The seed is the entry's index, so a tint stays the same from one redraw to the next. The
    // first draw is thrown away, and the result lies between 0.7 and 1.
    RandGenerator random;
    random.srand(i);
    random.Rand01();
    return 0.7f + 0.3f * random.Rand01();
  };
  struct Case {
    bool nodeSelected;
    int subObjectLevel;
    Color first, second;
  };
  const float v0 = tint(0), v1 = tint(1);
  // Lightening halves each channel and adds 0.5, so the zero green and blue become 0.5. It happens
  // at level 0 with the node selected. At level 1 the node's selection no longer matters, and the
  // instance's own flag replaces the tint with pure red.
  const Case cases[] = {
      {false, 0, Color(v0, 0, 0), Color(v1, 0, 0)},
      {true, 0, Color(v0 * 0.5f + 0.5f, 0.5f, 0.5f), Color(v1 * 0.5f + 0.5f, 0.5f, 0.5f)},
      {true, 1, Color(v0, 0, 0), Color(1, 0, 0)},
      {false, 1, Color(v0, 0, 0), Color(1, 0, 0)},
  };
  const int icon = IconSegmentCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.nodeSelected << " level " << c.subObjectLevel);
    if (c.nodeSelected)
      GetCOREInterface()->SelectNode(node);
    else
      GetCOREInterface()->DeSelectNode(node);
    painter->subObjectLevel = c.subObjectLevel;
    Display();
    const auto segments = Recorded(DrawnPrimitive::kSegment);
    ASSERT_EQ(static_cast<int>(segments.size()), icon + 6);
    for (int e = 0; e < 2; ++e) {
      const Color expected = e == 0 ? c.first : c.second;
      // Each cross takes three consecutive segments after the icon's, so index icon + 3 * e is the
      // first line of entry e.
      const Color got = segments[icon + 3 * e].color;
      EXPECT_NEAR(got.r, expected.r, 1e-6f) << e;
      EXPECT_NEAR(got.g, expected.g, 1e-6f) << e;
      EXPECT_NEAR(got.b, expected.b, 1e-6f) << e;
    }
  }
  // Were the two tints equal, the checks above could not tell whether each entry used its own
  // index as the seed.
  EXPECT_NE(v0, v1);
}

// Three instances whose point estimates all reach the cap of 100000: 300000 visible points.
class PainterPointBudgetTest : public PainterDisplayTest {
 protected:
  // The nearest two instances are about 14 units apart. A point on the source is at most sqrt(1 +
  // 1 + 4), about 2.45, from its instance's translation, so the radius of 3 used below assigns
  // every dot to exactly one instance.
  void SetUp() override {
    PainterDisplayTest::SetUp();
    SetParam(kPainterPreviewType, static_cast<int>(kPainterPreviewPoints));
    SetInstances(*painter, {At(Point3(10, 0, 0)), At(Point3(0, 10, 0)), At(Point3(-10, 0, 0))});
  }
  // The points each entry draws (markers between the same sample table's points are counted
  // by their position: every instance lies 10 units from the others).
  std::vector<int> PointsPerEntry(const PainterPreview& preview) {
    std::vector<int> counts(preview.count, 0);
    for (const Point3& p : WorldPoints(DrawnPrimitive::kMarker, SM_DOT_MRKR))
      for (int i = 0; i < preview.count; ++i)
        if ((p - preview.tms[i].GetTrans()).Length() < 3.0f) ++counts[i];
    return counts;
  }
};

TEST_F(PainterPointBudgetTest, TheViewsBudgetScalesEveryVisibleEstimateAndEachDrawsAtLeastOnePoint) {
  struct Case {
    bool perspective;
    float pointCount;
    double area;  // the source's area
    float scale;
    int points;  // per instance
  };
  // The scale is the budget divided by the total of the estimates, but at most 1. Orthographic
  // with a count of 10 allows 100000 points for 300000, so the scale is 1/3 and each instance
  // draws 33333. Perspective with 10 allows 1000000, yet the scale stays 1. A count of 0.0003
  // allows 3 points, giving 1e-5 and one point each.
  const Case cases[] = {
      // Orthographic: Preview_Point_Count x 10000 points; perspective: x 100000.
      {false, 10.0f, 1e12, 1.0f / 3.0f, 33333},
      {false, 30.0f, 1e12, 1.0f, 99999},
      {true, 10.0f, 1e12, 1.0f, 99999},
      {true, 1.0f, 1e12, 1.0f / 3.0f, 33333},
      {false, 0.0003f, 1e12, 1e-5f, 1},
      // No estimate at all: the scale stays 1 and every instance draws one point.
      {false, 10.0f, 0.0, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "perspective " << c.perspective << " count " << c.pointCount << " area " << c.area);
    if (c.perspective)
      view.SetPerspectiveView(TransMatrix(Point3(0, 0, 100)), std::numbers::pi_v<float> / 2);
    else
      view.SetAxisView(AxisView::kTop, Point3(), 100.0f);
    SetParam(kPainterPreviewPointCount, c.pointCount);
    // Written after SetParam, whose ObjectValidity call may refresh the slots and replace the
    // area. An area of 1e12 is large enough for every estimate to reach its cap.
    painter->sourceSlots[0].totalArea = c.area;
    gw->ClearRecorded();
    PainterPreview preview;
    // The calls have a fixed order: Prepare gets the number of entries, AddEntry is called once
    // per instance in array order, and FinishEntries comes before totalPoints and pointScale are
    // read, since the scale depends on the estimates of all the entries.
    preview.Prepare(painter->instanceCount, &view, painter);
    for (int i = 0; i < painter->instanceCount; ++i) preview.AddEntry(&painter->instances[i], painter->instances[i].tm);
    preview.FinishEntries();
    EXPECT_EQ(preview.totalPoints, c.area > 0 ? 300000.0 : 0.0);
    EXPECT_NEAR(preview.pointScale, c.scale, 1e-6f);
    preview.DrawAll(false);
    // A missing or misplaced dot would show up here, since all three entries must have the same
    // number of points close to their own translation.
    EXPECT_EQ(PointsPerEntry(preview), std::vector<int>(3, c.points));
  }
}

TEST_F(PainterPointBudgetTest, EntriesDrawDifferentSamplesAndFaultyOnesDrawAnAsteriskOrNothing) {
  SetParam(kPainterPreviewPointCount, 1.0f);
  painter->sourceSlots[0].totalArea = 1e12;
  // Entry 1 names no slot, entry 2 a slot with a node whose samples are gone.
  painter->instances[1].sourceIndex = 500;
  INode* other = MakeBox(2, 2, 2);
  SetSources(*painter, {{0, source}, {1, other}});
  // Set again because SetSources may have refreshed the slots since the first assignment.
  painter->sourceSlots[0].totalArea = 1e12;
  painter->instances[2].sourceIndex = 1;
  // The samples are removed after the sources are set, so the slot still names a node and has a
  // box but has nothing to draw points from.
  painter->sourceSlots[1].surfaceSamples.reset();
  Display();
  const auto asterisks = WorldPoints(DrawnPrimitive::kMarker, ASTERISK_MRKR);
  ASSERT_EQ(asterisks.size(), 2u);
  // At the translation of the instance without a slot, at the box centre of the other.
  EXPECT_LT((asterisks[0] - Point3(0, 10, 0)).Length(), 1e-5f);
  // The box stands on z = 0 and is 2 high, so its centre is 1 above the instance's translation.
  // The instance without a slot has no box to take a centre from.
  EXPECT_LT((asterisks[1] - Point3(-10, 0, 1)).Length(), 1e-5f);

  // A second instance of the source draws the samples after its own index.
  SetInstances(*painter, {At(Point3(10, 0, 0)), At(Point3(10, 0, 0))});
  Display();
  const auto dots = WorldPoints(DrawnPrimitive::kMarker, SM_DOT_MRKR);
  ASSERT_EQ(dots.size() % 2, 0u);
  // Entries are drawn in array order with equal counts, so the second half of the dots begins with
  // the first dot of entry 1.
  const size_t half = dots.size() / 2;
  ASSERT_GT(half, 1u);
  // Both instances have the same transform, so equal positions mean equal samples: entry 1 starts
  // at the sample that entry 0 draws second.
  EXPECT_LT((dots[half] - dots[1]).Length(), 1e-5f);
  // Confirms that the first two samples differ; if they coincided, the check above would also pass
  // for two entries starting at the same sample.
  EXPECT_GT((dots[half] - dots[0]).Length(), 1e-5f);

  // An estimate that is not a number draws nothing and leaves the others their budget.
  painter->sourceSlots[0].totalArea = std::nan("");
  SetSources(*painter, {{0, source}, {1, other}});
  // Assigned once more after SetSources, so that the estimate is not a number at the moment
  // Display runs.
  painter->sourceSlots[0].totalArea = std::nan("");
  painter->sourceSlots[1].totalArea = 1e12;
  SetInstances(*painter, {At(Point3(10, 0, 0)), At(Point3(-10, 0, 0), 1)});
  Display();
  const auto points = WorldPoints(DrawnPrimitive::kMarker);
  // One valid estimate of 100000 against a budget of 10000 gives a scale of 0.1. If the invalid
  // estimate entered the sum, the total and the scale would not be numbers either. Counting every
  // marker type also shows that the faulty entry gets no asterisk.
  EXPECT_EQ(points.size(), 10000u);  // the whole orthographic budget of Preview_Point_Count 1
  for (const Point3& p : points) EXPECT_LT(p.x, 0.0f);
}

TEST_F(PainterDisplayTest, APendingEditIsDrawnInsteadOfTheArrayOnlyByItsOwnPainter) {
  SetParam(kPainterPreviewType, static_cast<int>(kPainterPreviewCross));
  SetInstances(*painter, {At(Point3(30, 0, 0))});
  INode* otherNode = nullptr;
  VerrandorPainter* other = MakePainter(&otherNode);
  SetSources(*other, {{0, source}});
  other->ObjectValidity(0);
  // The field is set directly because SetParam reaches only the fixture's painter. It comes after
  // ObjectValidity, which could otherwise overwrite it from the parameter block.
  other->previewType = kPainterPreviewCross;
  SetInstances(*other, {At(Point3(0, 30, 0))});
  ListedEdit edit(painter, {At(Point3(-30, 0, 0)), At(Point3(0, -30, 0))});
  pendingModifier = &edit;
  const int icon = IconSegmentCount();

  // The crosses' centres (the middle of their first segment), in the order drawn.
  auto centres = [&] {
    std::vector<Point3> found;
    const auto segments = Recorded(DrawnPrimitive::kSegment);
    // Starts behind the icon's segments and steps over three at a time, one cross per step. The
    // source's box is centred 1 above its base, hence the z of 1 in the expected positions.
    for (size_t s = icon; s < segments.size(); s += 3)
      found.push_back((segments[s].points[0] + segments[s].points[1]) * 0.5f * segments[s].transform);
    return found;
  };
  // Compares in order and not as sets, so entries drawn in the wrong sequence fail too.
  auto near = [](const std::vector<Point3>& got, const std::vector<Point3>& expected) {
    if (got.size() != expected.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if ((got[i] - expected[i]).Length() > 1e-4f) return false;
    return true;
  };
  Display();
  EXPECT_TRUE(near(centres(), {Point3(-30, 0, 1), Point3(0, -30, 1)}));
  Display(other, otherNode);
  EXPECT_TRUE(near(centres(), {Point3(0, 30, 1)}));

  // The boxes follow the same rule.
  Box3 box;
  painter->GetWorldBoundBox(0, node, &view, box);
  EXPECT_TRUE(box.Contains(Point3(-30, 0, 0)));
  EXPECT_FALSE(box.Contains(Point3(30, 0, 0)));
  // The same box is passed again without being emptied. It still held (-30, 0, 0) from the first
  // painter, so the last check passes only if this overload starts the box anew.
  other->GetWorldBoundBox(0, otherNode, &view, box);
  EXPECT_TRUE(box.Contains(Point3(0, 30, 0)));
  EXPECT_FALSE(box.Contains(Point3(-30, 0, 0)));

  // The object-level hit test finds the pending instances, not the stored ones.
  EXPECT_TRUE(ClickAt(PixelOf(Point3(-30, 0, 0))));
  EXPECT_FALSE(ClickAt(PixelOf(Point3(30, 0, 0))));
}

TEST_F(PainterDisplayTest, APendingStrokeRecordDrawsItsPendingListNotLightened) {
  SetParam(kPainterPreviewType, static_cast<int>(kPainterPreviewCross));
  SetInstances(*painter, {At(Point3(30, 0, 0)), At(Point3(-30, 0, 0)), At(Point3(0, 30, 0))});
  const int icon = IconSegmentCount();
  // Pairs the centre of each cross with its colour, the colour packed into a Point3 so that two
  // colours can be compared by the length of their difference.
  auto centresAndColours = [&] {
    std::vector<std::pair<Point3, Point3>> found;
    const auto segments = Recorded(DrawnPrimitive::kSegment);
    for (size_t s = icon; s < segments.size(); s += 3)
      found.push_back({(segments[s].points[0] + segments[s].points[1]) * 0.5f * segments[s].transform,
                       Point3(segments[s].color.r, segments[s].color.g, segments[s].color.b)});
    return found;
  };
  GetCOREInterface()->SelectNode(node);
  // Taken with the node selected and nothing pending: the lightened colours that the pending draws
  // must not show.
  Display();
  const auto stored = centresAndColours();
  // An erase stroke that marked the first instance: the others, in order.
  EraseModifier erase(painter);
  // Marks index 0 of the painter's array. The stored array keeps its three instances while the
  // stroke is pending; only the drawn list leaves one out.
  erase.MarkErased(0);
  pendingModifier = &erase;
  Display();
  auto drawn = centresAndColours();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_LT((drawn[0].first - Point3(-30, 0, 1)).Length(), 1e-4f);
  EXPECT_LT((drawn[1].first - Point3(0, 30, 1)).Length(), 1e-4f);
  // A paint stroke: the stored ones followed by the accepted one, with the tints of their
  // entries in the pending list, never lightened even though the node is selected.
  AddModifier add(painter);
  add.AddInstance(At(Point3(0, -30, 0)));
  pendingModifier = &add;
  Display();
  drawn = centresAndColours();
  // Three stored instances and the accepted one. The stored ones keep indices 0 to 2 in the
  // pending list and so keep their tints, which makes the comparison by index below possible.
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_LT((drawn[3].first - Point3(0, -30, 1)).Length(), 1e-4f);
  pendingModifier = nullptr;
  GetCOREInterface()->DeSelectNode(node);
  // With the edit cleared and the node deselected this draws the plain tints. That three crosses
  // remain also shows that the added instance never reached the stored array.
  Display();
  const auto unlightened = centresAndColours();
  ASSERT_EQ(unlightened.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_LT((drawn[i].second - unlightened[i].second).Length(), 1e-6f) << i;
    // Makes the comparison meaningful: lightening lifts green and blue from 0 to 0.5, far above
    // the threshold, so a pending draw that was lightened could not have passed the line before.
    EXPECT_GT((stored[i].second - unlightened[i].second).Length(), 1e-3f) << i;  // selected draws lightened
  }
}

TEST_F(PainterDisplayTest, TheNodeIsHitByItsIconOrAnyDrawnInstance) {
  SetInstances(*painter, {At(Point3(30, 0, 0))});
  // The instance is clicked at pixel (160, 100) and the empty spot is (160, 160), well away from
  // both the instance and the icon's rim at (110, 100).
  const IPoint2 instance = PixelOf(Point3(30, 0, 1)), empty = PixelOf(Point3(30, -30, 0));
  const IPoint2 icon = PixelOf(Point3(5, 0, 0));  // the brush's rim at h = 5
  struct Case {
    int type, on;
    bool instanceHit;
  };
  // An instance can be hit only where the display would draw it, so the None type and the off
  // state leave just the icon to click on.
  const Case cases[] = {{kPainterPreviewBox, 1, true},  {kPainterPreviewCross, 1, true}, {kPainterPreviewPoints, 1, true},
                        {kPainterPreviewNone, 1, false}, {kPainterPreviewBox, 0, false},  {kPainterPreviewPoints, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " on " << c.on);
    SetParam(kPainterPreviewType, c.type);
    SetParam(kPainterIsOn, c.on);
    EXPECT_EQ(ClickAt(instance), c.instanceHit);
    if (c.instanceHit) {
      // One record for the whole node: at object level the log names the node and not the
      // individual instance.
      ASSERT_EQ(view.NumSubObjHits(), 1);
      EXPECT_EQ(view.GetSubObjHitList()[0].nodeRef, node);
    }
    EXPECT_FALSE(ClickAt(empty));
    EXPECT_TRUE(ClickAt(icon));
    // The window's render limits must read as before once the hit test is over, since later
    // drawing in the same window uses them.
    EXPECT_EQ(gw->getRndLimits(), GW_ILLUM);
  }
}

TEST_F(PainterDisplayTest, TheSubObjectHitTestLogsTheInstancesHitAsTheFlagsSelect) {
  // The first two instances coincide and differ only in their selected flag, so one click reaches
  // both and the flags alone decide which is logged. The last one is hidden.
  std::vector<PaintedInstance> list = {At(Point3(30, 0, 0)), At(Point3(30, 0, 0)), At(Point3(-30, 0, 0)),
                                       At(Point3(0, 30, 0))};
  list[1].selected = 1;
  list[3].hidden = 1;
  SetInstances(*painter, list);
  IPoint2 right = PixelOf(Point3(30, 0, 1));
  IPoint2 hidden = PixelOf(Point3(0, 30, 1));
  // Two opposite corners of the 200 x 200 window, for the box type, which reads two points where a
  // point hit reads one.
  IPoint2 everything[2] = {IPoint2(0, 0), IPoint2(199, 199)};
  struct Case {
    int type;
    IPoint2* points;
    int flags;
    std::vector<int> hits;
  };
  for (int type : {kPainterPreviewBox, kPainterPreviewCross, kPainterPreviewPoints}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    SetParam(kPainterPreviewType, type);
    // Stopping at the first hit leaves index 0, because instances are tested in array order.
    // Selected-only leaves 1 and unselected-only leaves 0. The hidden instance is found neither by
    // a click on it nor by the box over the whole window.
    const Case cases[] = {
        {HITTYPE_POINT, &right, 0, {0, 1}},
        {HITTYPE_POINT, &right, HIT_ABORTONHIT, {0}},
        {HITTYPE_POINT, &right, HIT_SELONLY, {1}},
        {HITTYPE_POINT, &right, HIT_UNSELONLY, {0}},
        {HITTYPE_POINT, &hidden, 0, {}},
        {HITTYPE_BOX, everything, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "hit type " << c.type << " flags " << c.flags);
      EXPECT_EQ(SubObjectHits(c.type, c.points, c.flags), c.hits);
    }
  }
  SetParam(kPainterPreviewType, static_cast<int>(kPainterPreviewNone));
  // Even a box over the whole window finds nothing when no instance is drawn; the icon is not
  // logged at the sub-object level.
  EXPECT_EQ(SubObjectHits(HITTYPE_BOX, everything), std::vector<int>());
  SetParam(kPainterPreviewType, static_cast<int>(kPainterPreviewBox));
  SetParam(kPainterIsOn, 0);
  EXPECT_EQ(SubObjectHits(HITTYPE_BOX, everything), std::vector<int>());
}

TEST_F(PainterDisplayTest, TheBoxesHoldTheIconAndTheInstancePositionsTheyCount) {
  std::vector<PaintedInstance> list = {At(Point3(30, 0, 0)), At(Point3(-40, 0, 0)), At(Point3(0, 50, 0))};
  list[0].selected = 1;
  list[1].hidden = 1;
  SetInstances(*painter, list);
  // Raises the node without moving the instances, whose transforms are in world space. The local
  // box must therefore hold the first one at (30, 0, -10).
  node->SetNodeTM(0, TransMatrix(Point3(0, 0, 10)));
  // A flat box away from the instances and the icon, so a box that contains its corner must have
  // taken in the paint surface.
  brushCursor.paintSurfaceBox = Box3(Point3(60, 60, -5), Point3(70, 70, -5));
  const Point3 shown = Point3(30, 0, 0), hiddenOne = Point3(-40, 0, 0), surface = Point3(70, 70, -5);
  struct Case {
    const char* box;
    int on;
    int32_t mode;
    bool hasShown, hasHidden, hasSurface;
  };
  // The surface counts only in the world box, while painting and switched on; erasing does not add
  // it. Hidden instances count only in the sub-object box. Off removes the instances from all
  // four.
  const Case cases[] = {
      {"world", 1, kNoBrushMode, true, false, false},    {"world", 1, kPaintBrushMode, true, false, true},
      {"world", 1, kEraseBrushMode, true, false, false}, {"world", 0, kPaintBrushMode, false, false, false},
      {"subobject", 1, kPaintBrushMode, true, true, false}, {"subobject", 0, kNoBrushMode, false, false, false},
      {"local", 1, kPaintBrushMode, true, false, false}, {"local", 0, kNoBrushMode, false, false, false},
      {"deform", 1, kNoBrushMode, true, false, false},   {"deform", 0, kNoBrushMode, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box << " on " << c.on << " mode " << c.mode);
    SetParam(kPainterIsOn, c.on);
    brushCursor.activeBrushMode = c.mode;
    // The far point shows what each call does with a box that is already filled: three of them
    // start over, and the sub-object one adds to it.
    Box3 box(Point3(0, 0, 500), Point3(0, 0, 500));  // only the sub-object box keeps it
    const std::string_view which = c.box;
    Point3 offset;  // the local box is in the node's object space
    if (which == "world") painter->GetWorldBoundBox(0, node, &view, box);
    if (which == "subobject") painter->GetWorldBoundBox(0, node, &view, box, nullptr);
    if (which == "local") {
      painter->GetLocalBoundBox(0, node, &view, box);
      offset = Point3(0, 0, -10);
    }
    if (which == "deform") painter->GetDeformBBox(0, box);
    EXPECT_EQ(box.Contains(shown + offset), c.hasShown);
    EXPECT_EQ(box.Contains(hiddenOne + offset), c.hasHidden);
    EXPECT_EQ(box.Contains(surface + offset), c.hasSurface);
    EXPECT_EQ(box.Contains(Point3(0, 0, 500)), which == "subobject");
    // Every box but the deform box holds the icon (its tip below the node).
    if (which != "deform") EXPECT_TRUE(box.Contains(Point3(0, 0, 0) + (which == "local" ? Point3() : Point3(0, 0, 10))));
  }
  // The deform box of the selection only.
  SetParam(kPainterIsOn, 1);
  Box3 selectedOnly;
  painter->GetDeformBBox(0, selectedOnly, nullptr, TRUE);
  // Minimum and maximum coincide because a single instance is selected and only its position is
  // counted, not the size of its source.
  EXPECT_EQ(selectedOnly.Min(), shown);
  EXPECT_EQ(selectedOnly.Max(), shown);
}

}  // namespace
}  // namespace verrandor

namespace verrandor {
namespace {

TEST_F(PainterDisplayTest, AnInstanceWhoseSourceIndexNamesNoSlotIsAnAsteriskAtItsTranslationInEveryType) {
  // One index past the end of the slot table and one below it, so both bounds of the check are
  // exercised.
  std::vector<PaintedInstance> list = {At(Point3(0, 10, 0), 500), At(Point3(0, -10, 0), -1)};
  SetInstances(*painter, list);
  for (int type : {kPainterPreviewBox, kPainterPreviewCross, kPainterPreviewPoints}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    SetParam(kPainterPreviewType, type);
    Display();
    const auto asterisks = WorldPoints(DrawnPrimitive::kMarker, ASTERISK_MRKR);
    ASSERT_EQ(asterisks.size(), 2u);
    EXPECT_LT((asterisks[0] - Point3(0, 10, 0)).Length(), 1e-5f);
    EXPECT_LT((asterisks[1] - Point3(0, -10, 0)).Length(), 1e-5f);
    // No segments beyond the icon's: the asterisk takes the place of the box or cross and is not
    // drawn in addition to it.
    EXPECT_EQ(Recorded(DrawnPrimitive::kSegment).size(), static_cast<size_t>(IconSegmentCount()));
    EXPECT_TRUE(ClickAt(PixelOf(Point3(0, -10, 0))));
  }
}

}  // namespace
}  // namespace verrandor

namespace verrandor {
namespace {

TEST_F(PainterDisplayTest, AHiddenInstanceIsDrawnInNoModeButKeepsItsEntryAndTheOthersTints) {
  std::vector<PaintedInstance> list = {At(Point3(30, 0, 0)), At(Point3(-30, 0, 0))};
  // Hiding the first entry and not the last matters: if it gave up its place, the visible instance
  // would become entry 0 and change its tint.
  list[0].hidden = 1;
  SetInstances(*painter, list);
  RandGenerator random;
  // Seeded with 1, the index the visible instance keeps in the array, with the first draw
  // discarded as the display does.
  random.srand(1);
  random.Rand01();
  const float second = 0.7f + 0.3f * random.Rand01();
  const size_t icon = static_cast<size_t>(IconSegmentCount());
  for (int type : {kPainterPreviewBox, kPainterPreviewCross, kPainterPreviewPoints}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    SetParam(kPainterPreviewType, type);
    Display();
    std::vector<DrawnPrimitive> drawn = gw->Recorded();
    ASSERT_GT(drawn.size(), icon);
    // Checks everything recorded after the icon, of any kind. A negative x can only belong to the
    // instance at -30, so anything drawn for the hidden one at +30 would fail.
    for (size_t i = icon; i < drawn.size(); ++i) {
      ASSERT_FALSE(drawn[i].points.empty());
      EXPECT_LT((drawn[i].points[0] * drawn[i].transform).x, 0.0f) << i;
      EXPECT_NEAR(drawn[i].color.r, second, 1e-6f) << i;
    }
  }
}

TEST_F(PainterPointBudgetTest, EachEntryIsHitTestedAtThePointsTheDisplayDraws) {
  SetParam(kPainterPreviewPointCount, 1.0f);
  // Assigned after SetParam so that no refresh replaces it. All three estimates reach the cap, and
  // the budget of 10000 scales them by 1/30, so both passes work with reduced counts.
  painter->sourceSlots[0].totalArea = 1e12;
  PainterPreview preview;
  preview.Prepare(painter->instanceCount, &view, painter);
  for (int i = 0; i < painter->instanceCount; ++i) preview.AddEntry(&painter->instances[i], painter->instances[i].tm);
  preview.FinishEntries();
  gw->ClearRecorded();
  // Both passes use the same prepared preview, and so the same scale; a difference could come only
  // from how the entries are drawn.
  preview.DrawAll(false);
  const std::vector<Point3> displayed = WorldPoints(DrawnPrimitive::kMarker, SM_DOT_MRKR);
  gw->ClearRecorded();
  // Goes through the entries one by one in index order, the order DrawAll is expected to keep, so
  // the two lists can be compared point by point.
  for (int i = 0; i < preview.count; ++i) preview.DrawOne(i);
  const std::vector<Point3> tested = WorldPoints(DrawnPrimitive::kMarker, SM_DOT_MRKR);
  // A fatal check, because the loop below indexes both lists with the same k.
  ASSERT_EQ(tested.size(), displayed.size());
  for (size_t k = 0; k < tested.size(); ++k) ASSERT_LT((tested[k] - displayed[k]).Length(), 1e-5f) << k;
}

}  // namespace
}  // namespace verrandor
