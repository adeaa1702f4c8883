// The scatter object in the viewports: its icon, when its preview shows, the Box, Pyramid and
// Cross shapes with their colours, the rebuild of a stale preview, and hit testing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "display_test_support.h"
#include "engine/scatter_source_entry.h"

namespace verrandor {
namespace {

using display_test::Record;

// Adds nothing to the shared fixture; the name keeps the drawing tests in a suite apart from the
// hit tests below, which need a helper of their own.
class VerrandorDisplayTest : public display_test::ScatterDisplayTest {};

// Runs four states of the object on one node and expects the same two outlines each time, with
// only the colour changing. Switched off gives black, and selection gives white whether the object
// is on or off, so selection is the stronger of the two.
TEST_F(VerrandorDisplayTest, TheIconIsTwoOpenOutlinesInTheNodesColour) {
  const Matrix3 nodeTm = TransMatrix(Point3(5, -5, 0));
  node->SetNodeTM(0, nodeTm);
  node->SetWireColor(0x00FF8000);  // blue 255, green 128
  // Points are compared one by one, so the order in which the icon is traced is part of what is
  // checked. The last point differs from the first, and the line must not be closed, so the gap at
  // the bottom stays open. The second outline is the same figure with x and y exchanged.
  const std::vector<Point3> inXZ = {{-10, 0, -10}, {-5, 0, 0}, {-10, 0, 0}, {0, 0, 10},
                                    {10, 0, 0},    {5, 0, 0},  {10, 0, -10}};
  const std::vector<Point3> inYZ = {{0, -10, -10}, {0, -5, 0}, {0, -10, 0}, {0, 0, 10},
                                    {0, 10, 0},    {0, 5, 0},  {0, 10, -10}};
  struct Case {
    bool on, selected;
    Color color;
  };
  const Case cases[] = {
      {true, false, Color(0, 128 / 255.0f, 1)},
      {false, false, Color(0, 0, 0)},
      {true, true, Color(1, 1, 1)},
      {false, true, Color(1, 1, 1)},
  };
  // The selection and the on state outlive a case, so each case sets both, even to the value they
  // already had.
  for (const Case& c : cases) {
    scatter->cachedIsOn = c.on ? 1 : 0;
    if (c.selected) core->SelectNode(node);
    else core->ClearNodeSelection();
    Display();
    const auto lines = Recorded(DrawnPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, inXZ);
    EXPECT_EQ(lines[1].points, inYZ);
    for (const DrawnPrimitive& line : lines) {
      EXPECT_FALSE(line.closed);
      // The icon is handed over in the node's own space with the node's matrix beside it. The
      // offset (5, -5, 0) must therefore show here and not in the points above.
      EXPECT_EQ(line.transform, nodeTm);
      EXPECT_EQ(line.color, c.color) << c.on << c.selected;
    }
  }
}

// Draws and clicks one record under each preview mode. Never wins over selection and editing
// together, and the editing mode asks for both: selected alone or edited alone shows nothing.
TEST_F(VerrandorDisplayTest, ThePreviewShowsAsPreviewModeSaysForSelectionAndEditing) {
  // The record stands at (20, 20, 0), clear of the icon, which reaches 10 units from the origin. A
  // click there can only meet the preview.
  SetRecords({Record(TransMatrix(Point3(20, 20, 0)))});
  struct Case {
    int mode;
    bool selected, editing, shows;
  };
  const Case cases[] = {
      {kPreviewNever, true, true, false},         {kPreviewAlways, false, false, true},
      {kPreviewWhenSelected, false, true, false}, {kPreviewWhenSelected, true, false, true},
      {kPreviewWhenEditing, true, false, false},  {kPreviewWhenEditing, false, true, false},
      {kPreviewWhenEditing, true, true, true},
  };
  for (const Case& c : cases) {
    scatter->cachedPreviewMode = c.mode;
    if (c.selected) core->SelectNode(node);
    else core->ClearNodeSelection();
    if (c.editing) scatter->BeginEditParams(core, 0, nullptr);
    Display();
    // One record drawn as a box gives twelve segments, one for each edge.
    EXPECT_EQ(Recorded(DrawnPrimitive::kSegment).size(), c.shows ? 12u : 0u)
        << c.mode << c.selected << c.editing;
    // What shows can be clicked, and only that.
    const IPoint2 onEdge = PixelOf(Point3(20, 21, 0));
    // The source box runs from -1 to 1 in x and y and from 0 to 2 in z. Placed at (20, 20, 0), it
    // has a bottom edge from (19, 21, 0) to (21, 21, 0), and the click goes to the middle of it.
    EXPECT_EQ(ClickAt(onEdge), c.shows) << c.mode << c.selected << c.editing;
    // Ends only what this case began. An edit left open would count as editing in the next case
    // too.
    if (c.editing) scatter->EndEditParams(core, 0, nullptr);
  }
  // Switched off: the icon alone.
  scatter->cachedPreviewMode = kPreviewAlways;
  // With the mode on Always the preview would show in any state of selection, so only the switch
  // can hide it here.
  scatter->cachedIsOn = 0;
  Display();
  EXPECT_TRUE(Recorded(DrawnPrimitive::kSegment).empty());
}

// A segment with its ends in a fixed order, for comparing sets of segments.
using Ends = std::array<float, 6>;
// Builds both orders of the two ends and keeps the lexicographically smaller one. A segment from
// (1, 0, 0) to (0, 0, 0) and its reverse both become {0, 0, 0, 1, 0, 0}.
Ends Sorted(const Point3& a, const Point3& b) {
  Ends first{a.x, a.y, a.z, b.x, b.y, b.z}, second{b.x, b.y, b.z, a.x, a.y, a.z};
  return std::min(first, second);
}

// Compares each shape with segments built from the eight placed corners. The matrix turns first
// and then scales unevenly, which skews the box, so a shape made from an axis-aligned box around
// the placed source would not match.
TEST_F(VerrandorDisplayTest, ShapesJoinTheCornersOfTheSourceBoxPlacedByTheInstance) {
  const Matrix3 tm = RotateZMatrix(0.5f) * ScaleMatrix(Point3(2, 3, 4)) * TransMatrix(Point3(20, 10, 0));
  SetRecords({Record(tm)});
  // The corners of the source box (bit 0: max x, bit 1: max y, bit 2: max z), placed.
  const Box3 box(Point3(-1, -1, 0), Point3(1, 1, 2));
  Point3 c[8];
  // The index bits choose the corner: corner 5 has bits 0 and 2 set and is (1, -1, 2) before it is
  // placed.
  for (int i = 0; i < 8; ++i) c[i] = box[i] * tm;
  auto mid = [](const Point3& a, const Point3& b) { return (a + b) * 0.5f; };
  // Corners 4 and 7 are diagonal on the upper face, (-1, -1, 2) and (1, 1, 2), so their middle is
  // the face's centre (0, 0, 2). The matrix keeps midpoints, so taking the middle after placing
  // gives the same point.
  const Point3 top = mid(c[4], c[7]);
  struct Case {
    int type;
    std::vector<std::pair<Point3, Point3>> segments;
  };
  // The pyramid joins the top centre to the four lower corners and adds the base, eight segments
  // in all. The cross joins the centres of opposite faces: for its X line, corners 0 and 6 meet at
  // (-1, 0, 1) and corners 1 and 7 at (1, 0, 1) before placing.
  const Case cases[] = {
      {kPreviewBox, {{c[4], c[5]}, {c[5], c[7]}, {c[7], c[6]}, {c[6], c[4]},
                     {c[0], c[1]}, {c[1], c[3]}, {c[3], c[2]}, {c[2], c[0]},
                     {c[0], c[4]}, {c[1], c[5]}, {c[2], c[6]}, {c[3], c[7]}}},
      {kPreviewPyramid, {{top, c[0]}, {top, c[1]}, {top, c[2]}, {top, c[3]},
                         {c[0], c[1]}, {c[1], c[3]}, {c[3], c[2]}, {c[2], c[0]}}},
      {kPreviewCross, {{top, mid(c[0], c[3])}, {mid(c[0], c[6]), mid(c[1], c[7])},
                       {mid(c[1], c[4]), mid(c[3], c[6])}}},
  };
  for (const Case& test : cases) {
    SetPreviewType(test.type);
    Display();
    std::vector<Ends> drawn, expected;
    for (const DrawnPrimitive& segment : Recorded(DrawnPrimitive::kSegment)) {
      // Unlike the icon, the preview's segments arrive already placed, so a matrix set here would
      // move them a second time.
      EXPECT_TRUE(segment.transform.IsIdentity());
      drawn.push_back(Sorted(segment.points[0], segment.points[1]));
    }
    for (const auto& [a, b] : test.segments) expected.push_back(Sorted(a, b));
    // Sorting both lists makes the order of drawing irrelevant; only the set of segments counts.
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    // Must stop the test on a mismatch, since the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(drawn.size(), expected.size()) << test.type;
    for (size_t i = 0; i < drawn.size(); ++i)
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(drawn[i][k], expected[i][k], 1e-4f) << test.type;
  }
}

// Follows one colour through its factors: the source's wire or material colour, times (u + 2) / 3
// from the seed, times the instance colour over 0.36, then the blend with white for a selected
// node.
TEST_F(VerrandorDisplayTest, ShapeColoursComeFromTheSourceTheSeedAndTheInstanceColour) {
  auto* material = new display_test::MaterialPerId;
  struct Case {
    const char* what;
    uint32_t seed;         // u = seed / 2^32
    Color instanceColor;   // 0.36 grey is the default
    bool useMaterial, useWireColor, selected;
    Color expected;
  };
  const float u2 = 2.0f / 3.0f;  // (0 + 2) / 3
  // Worked through: u = 1/2 gives 2.5 / 3. A selected node gets 2/3 * 0.5 + 0.5 = 0.833 in red. An
  // instance red of 0.72 is twice the grey, so 2 * 2/3 = 1.33 is held at 1.
  const Case cases[] = {
      {"wire colour, u = 0", 0, Color(0.36f, 0.36f, 0.36f), false, false, false, Color(u2, 0, 0)},
      {"u = 1/2", 0x80000000u, Color(0.36f, 0.36f, 0.36f), false, false, false, Color(2.5f / 3, 0, 0)},
      {"selected: halfway to white", 0, Color(0.36f, 0.36f, 0.36f), false, false, true,
       Color(u2 * 0.5f + 0.5f, 0.5f, 0.5f)},
      {"instance colour over the grey, no channel above 1", 0, Color(0.72f, 0.18f, 0), false, false,
       false, Color(1, 0, 0)},
      {"the material's sub-material 0", 0, Color(0.36f, 0.36f, 0.36f), true, false, false,
       Color(0, 0.5f * u2, u2)},
      {"Use_Object_Wire_Color beats the material", 0, Color(0.36f, 0.36f, 0.36f), true, true, false,
       Color(u2, 0, 0)},
  };
  for (const Case& c : cases) {
    // The seed 0x80000000 turns negative in this cast. The expected u of 1/2 comes out only if the
    // drawing code reads the bits as unsigned again.
    SetRecords({Record(Matrix3(), static_cast<int32_t>(c.seed), 0, c.instanceColor)});
    source->SetMtl(c.useMaterial ? material : nullptr);
    scatter->cachedUseWireColor = c.useWireColor ? 1 : 0;
    if (c.selected) core->SelectNode(node);
    else core->ClearNodeSelection();
    Display();
    const auto segments = Recorded(DrawnPrimitive::kSegment);
    // Guards the reads of the first segment below.
    ASSERT_FALSE(segments.empty()) << c.what;
    EXPECT_NEAR(segments[0].color.r, c.expected.r, 1e-5f) << c.what;
    EXPECT_NEAR(segments[0].color.g, c.expected.g, 1e-5f) << c.what;
    EXPECT_NEAR(segments[0].color.b, c.expected.b, 1e-5f) << c.what;
  }
}

// Three records that lead to no source must be passed over in each preview type, including the
// type numbers -1 and 7 that name no shape.
TEST_F(VerrandorDisplayTest, RecordsWithoutADrawableSourceAreSkipped) {
  // Entry 5 is empty; 300 lies outside the table; entry 0 has no samples for points.
  SetRecords({Record(Matrix3(), 0, 5), Record(Matrix3(), 0, 300), Record(Matrix3(), 0, -1)});
  for (int type : {0, 1, 2, 3, -1, 7}) {
    SetPreviewType(type);
    Display();
    // The two outlines of the icon must still be drawn: an unusable record drops itself and not
    // the rest of the display.
    EXPECT_EQ(Recorded(DrawnPrimitive::kPolyline).size(), 2u) << type;
    EXPECT_TRUE(Recorded(DrawnPrimitive::kSegment).empty()) << type;
    EXPECT_TRUE(Recorded(DrawnPrimitive::kMarker).empty()) << type;
  }
  // Now the entry is a usable one, so the missing markers come from its lack of samples alone.
  SetRecords({Record(Matrix3())});
  SetPreviewType(kPreviewPoints);
  Display();
  EXPECT_TRUE(Recorded(DrawnPrimitive::kMarker).empty());
}

// Gives the object a surface, one source and a count, marks the preview stale, and expects a
// single Display to compute the set, clear the mark and draw it.
TEST_F(VerrandorDisplayTest, AStalePreviewIsComputedBeforeItIsDrawn) {
  auto* plane = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID));
  scatter->pblock->SetValue(kNodeMesh, 0, core->CreateObjectNode(plane));
  scatter->pblock->SetValue(kScatterObjectsNodeList, 0, source, 0);
  scatter->pblock->SetValue(kPreviewCount, 0, 40);
  scatter->previewDirty = true;
  Display();
  EXPECT_FALSE(scatter->previewDirty);
  // Stops here if nothing was computed, before the counts are compared.
  ASSERT_NE(scatter->previewInstances, nullptr);
  EXPECT_EQ(scatter->previewCount, 40);
  // Forty instances with twelve box edges each make 480 segments.
  EXPECT_EQ(Recorded(DrawnPrimitive::kSegment).size(), 12u * 40u);
}

class VerrandorHitTest : public display_test::ScatterDisplayTest {
 protected:
  // The window ends every hit test as it found it: not picking, lit, no hit pending.
  void ExpectWindowRestored() {
    // Compares the whole set of limits, so a pick flag left on fails as surely as lost lighting.
    EXPECT_EQ(gw->getRndLimits(), GW_ILLUM);
    EXPECT_FALSE(gw->checkHitCode());
  }
};

// Clicks on an edge, then beside it, then with the preview taken away, and checks the hit log as
// well as the answer.
TEST_F(VerrandorHitTest, AClickOnABoxEdgeHitsAndLogsTheNodeAndOneBesideItMisses) {
  const Matrix3 tm = TransMatrix(Point3(20, 20, 0));
  SetRecords({Record(tm)});
  // The middle of the box's top edge (corners 6 and 7), and a point 10 pixels above it.
  const Box3 box(Point3(-1, -1, 0), Point3(1, 1, 2));
  // Corners 6 and 7 are (-1, 1, 2) and (1, 1, 2), so the placed middle is (20, 21, 2).
  const Point3 edgeMiddle = (box[6] * tm + box[7] * tm) * 0.5f;
  const IPoint2 onEdge = PixelOf(edgeMiddle);
  EXPECT_TRUE(ClickAt(onEdge));
  ASSERT_EQ(view.NumSubObjHits(), 1);
  EXPECT_EQ(view.GetClosestHit()->nodeRef, node);
  // The click is on the very pixel the edge passes through, so the logged distance is zero.
  EXPECT_EQ(view.GetClosestHit()->distance, 0u);
  ExpectWindowRestored();

  // Window y grows downwards, so subtracting 10 moves the click up. The hit logged before must be
  // gone from the view too.
  EXPECT_FALSE(ClickAt(IPoint2(onEdge.x, onEdge.y - 10)));
  EXPECT_EQ(view.NumSubObjHits(), 0);
  ExpectWindowRestored();

  // Without a preview set, only the icon can be clicked.
  scatter->previewInstances.reset();
  // The count goes to zero with the array, because together they describe the set; a count left at
  // 1 would promise a record that no longer exists.
  scatter->previewCount = 0;
  EXPECT_FALSE(ClickAt(onEdge));
  EXPECT_TRUE(ClickAt(PixelOf(Point3(10, 0, 0))));  // on the icon's XZ outline
}

TEST_F(VerrandorHitTest, EachOfTheCrossPreviewsThreeLinesIsHit) {
  // A cross 20 units long on each axis around (30, 30, 10), far from the icon.
  SetRecords({Record(ScaleMatrix(Point3(10, 10, 10)) * TransMatrix(Point3(30, 30, 0)))});
  SetPreviewType(kPreviewCross);
  struct Case {
    const char* what;
    AxisView axis;
    Point3 world;
    bool hit;
  };
  // Along each line, 8 units from the centre, where no other line passes.
  const Case cases[] = {
      {"the X line from the top", AxisView::kTop, Point3(38, 30, 10), true},
      {"the Y line from the top", AxisView::kTop, Point3(30, 38, 10), true},
      {"the Z line from the front", AxisView::kFront, Point3(30, 30, 18), true},
      {"between the lines", AxisView::kTop, Point3(36, 36, 10), false},
  };
  for (const Case& c : cases) {
    // Seen from the top the Z line shrinks to a point, so that line is tested from the front.
    view.SetAxisView(c.axis, Point3(), 100.0f);
    IPoint3 pixel;
    // The point is already in world space, so the window must not apply a matrix left from earlier
    // drawing.
    gw->setTransform(Matrix3());
    // Zero means the point was not clipped, so the pixel is usable for the click.
    ASSERT_EQ(gw->wTransPoint(&c.world, &pixel), 0u) << c.what;
    EXPECT_EQ(ClickAt(IPoint2(pixel.x, pixel.y)), c.hit) << c.what;
    ExpectWindowRestored();
  }
}

// The first region encloses the icon and the preview box, the second only the icon. With the
// crossing argument at 0 everything must lie inside; with 1 it is enough that something does.
TEST_F(VerrandorHitTest, ABoxRegionAroundTheWholeObjectSelectsItByWindow) {
  SetRecords({Record(TransMatrix(Point3(20, 20, 0)))});
  IPoint2 around[2] = {PixelOf(Point3(-12, -12, 0)), PixelOf(Point3(25, 25, 0))};
  EXPECT_EQ(scatter->HitTest(0, node, HITTYPE_BOX, 0, 0, around, &view), 1);
  IPoint2 iconOnly[2] = {PixelOf(Point3(-12, -12, 0)), PixelOf(Point3(12, 12, 0))};
  EXPECT_EQ(scatter->HitTest(0, node, HITTYPE_BOX, 0, 0, iconOnly, &view), 0);
  EXPECT_EQ(scatter->HitTest(0, node, HITTYPE_BOX, 1, 0, iconOnly, &view), 1);
  // The form with a trailing context argument reports no hit, even for the region that held the
  // whole object.
  EXPECT_EQ(scatter->HitTest(0, node, HITTYPE_POINT, 0, 0, around, &view, nullptr), 0);
  ExpectWindowRestored();
}

}  // namespace
}  // namespace verrandor
