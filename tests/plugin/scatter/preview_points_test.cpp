// The Points preview: the view's point budget shared by projected size, the seed deciding the
// fractional point, the samples each instance starts at, their colours, and hit testing.
#include "scatter/preview_points.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "display_test_support.h"
#include "engine/surface_samples.h"
#include "host/camera.h"
#include "scatter/source_entries.h"

namespace verrandor {
namespace {

using display_test::Record;

// The box source gets its real surface samples. Records stand at (10 i, 0, -1), so that their
// box centre lies on z = 0, where both views show 100 world units across: the top view, and a
// perspective view of 90 degrees from (0, 0, 50) looking down.
class PreviewPointsTest : public display_test::ScatterDisplayTest {
 protected:
  void SetUp() override {
    ScatterDisplayTest::SetUp();
    ScatterSourceEntry& entry = scatter->sourceEntries[0];
    entry.surfaceSamples.reset(new SurfaceSample[kSurfaceSampleCount]);
    ASSERT_TRUE(BuildSurfaceSamples(entry, 0));
    SetPreviewType(kPreviewPoints);
  }

  void UsePerspective(bool perspective) {
    if (perspective)
      view.SetPerspectiveView(TransMatrix(Point3(0, 0, 50)), std::numbers::pi_v<float> / 2);
    else
      view.SetAxisView(AxisView::kTop, Point3(), 100.0f);
  }
  static Matrix3 At(int i) { return TransMatrix(Point3(10.0f * i, 0, -1)); }
  int Markers() {
    Display();
    return static_cast<int>(Recorded(DrawnPrimitive::kMarker).size());
  }
  const ScatterSourceEntry& Entry() const { return scatter->sourceEntries[0]; }
};

TEST_F(PreviewPointsTest, TheViewSharesItsBudgetByProjectedSize) {
  // A record's estimate: scale^2 (3 for a translation) x totalArea x 10000 / 100^2 = 3 x area.
  // The budget: Preview_Point_Count x 10000 (orthographic) or x 100000 (perspective).
  struct Case {
    const char* what;
    bool perspective;
    float pointCount;
    double area;
    std::vector<uint32_t> seeds;  // one record each; u = seed / 2^32
    int markers;
  };
  const Case cases[] = {
      {"under the budget: every estimated point", false, 10, 100, {0}, 300},
      {"orthographic: 0.01 x 10000", false, 0.01f, 100, {0}, 100},
      {"perspective: ten times more", true, 0.01f, 100, {0}, 300},
      {"perspective, over its budget", true, 0.01f, 1000, {0}, 1000},
      {"two records share it", false, 0.01f, 100, {0, 0}, 50 + 50},
      {"at most 100000 for one record", false, 100, 1e6, {0}, 100000},
      {"shares of 2.5, u = 1/4: rounded up", false, 0.0005f, 100, {0x40000000, 0x40000000}, 3 + 3},
      {"shares of 2.5, u = 3/4: rounded down", false, 0.0005f, 100, {0xC0000000, 0xC0000000}, 2 + 2},
      {"shares of 2.5, one of each", false, 0.0005f, 100, {0x40000000, 0xC0000000}, 3 + 2},
      {"no area: no points", false, 10, 0, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    UsePerspective(c.perspective);
    scatter->cachedPointBudget = c.pointCount;
    scatter->sourceEntries[0].totalArea = c.area;
    std::vector<PreviewInstance> records;
    for (size_t i = 0; i < c.seeds.size(); ++i)
      records.push_back(Record(At(static_cast<int>(i)), static_cast<int32_t>(c.seeds[i])));
    SetRecords(records);
    EXPECT_EQ(Markers(), c.markers) << c.what;
  }
}

TEST_F(PreviewPointsTest, RecordsOffScreenCostNothingAndTakeNoShare) {
  scatter->cachedPointBudget = 0.01f;  // 100 points
  scatter->sourceEntries[0].totalArea = 100;
  SetRecords({Record(At(0)), Record(TransMatrix(Point3(500, 0, -1)))});
  EXPECT_EQ(Markers(), 100);
  SetRecords({Record(TransMatrix(Point3(500, 0, -1)))});
  EXPECT_EQ(Markers(), 0);
  // A record whose transform is not a number shows nothing and takes nothing from the others.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SetRecords({Record(TransMatrix(Point3(nan, 0, -1))), Record(At(0))});
  EXPECT_EQ(Markers(), 100);
}

TEST_F(PreviewPointsTest, EachRecordStartsAtItsSeedInItsSourcesSamples) {
  scatter->sourceEntries[0].totalArea = 2;  // 6 points each
  const Matrix3 a = At(0), b = At(3);
  SetRecords({Record(a, 77), Record(b, 77), Record(b, 78)});
  Display();
  const auto drawn = Recorded(DrawnPrimitive::kMarker);
  ASSERT_EQ(drawn.size(), 18u);
  for (int j = 0; j < 6; ++j) {
    const Point3 sample = Entry().surfaceSamples[77 + j].point;
    EXPECT_EQ(drawn[j].points[0], sample * a) << j;
    EXPECT_EQ(drawn[6 + j].points[0], sample * b) << j;  // same source and seed: same points
    EXPECT_EQ(drawn[12 + j].points[0], Entry().surfaceSamples[78 + j].point * b) << j;
    EXPECT_EQ(drawn[j].markerType, SM_DOT_MRKR);
    EXPECT_TRUE(drawn[j].transform.IsIdentity());
  }
  // Offsets are unsigned 32-bit sums: seed -1 starts at 4294967295 mod 100000 = 67295, and
  // the next sum wraps to 0.
  SetRecords({Record(a, -1)});
  Display();
  EXPECT_EQ(Recorded(DrawnPrimitive::kMarker)[0].points[0], Entry().surfaceSamples[67295].point * a);
  EXPECT_EQ(Recorded(DrawnPrimitive::kMarker)[1].points[0], Entry().surfaceSamples[0].point * a);
}

TEST_F(PreviewPointsTest, PointsTakeTheirFacesMaterialUnlessTheWireColourIsAsked) {
  ScatterSourceEntry& entry = scatter->sourceEntries[0];
  entry.totalArea = 2;  // 6 points
  for (int i = 0; i < 6; ++i) entry.surfaceSamples[i].materialId = i % 3;
  source->SetMtl(new display_test::MaterialPerId);
  SetRecords({Record(At(0))});  // seed 0: tint 1
  struct Case {
    bool useWireColor, selected;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    scatter->cachedUseWireColor = c.useWireColor ? 1 : 0;
    if (c.selected) core->SelectNode(node);
    else core->ClearNodeSelection();
    Display();
    const auto drawn = Recorded(DrawnPrimitive::kMarker);
    ASSERT_EQ(drawn.size(), 6u);
    for (int j = 0; j < 6; ++j) {
      const float id = static_cast<float>(j % 3);
      Color expected = c.useWireColor ? Color(1, 0, 0) : Color(0.1f * id, 0.5f, 1 - 0.1f * id);
      if (c.selected) expected = expected * 0.5f + Color(0.5f, 0.5f, 0.5f);
      EXPECT_NEAR(drawn[j].color.r, expected.r, 1e-6f) << j;
      EXPECT_NEAR(drawn[j].color.g, expected.g, 1e-6f) << j;
      EXPECT_NEAR(drawn[j].color.b, expected.b, 1e-6f) << j;
    }
  }
}

// The tint, colour / 0.36 x (3 - u) / 3, is held within 0..1 before it meets the source's
// colour, and a selected object lightens the tinted colour, not the source's.
TEST_F(PreviewPointsTest, TheTintIsClampedAndTheSelectionLightensTheTintedColour) {
  ScatterSourceEntry& entry = scatter->sourceEntries[0];
  entry.totalArea = 2;  // 6 points
  scatter->cachedPointBudget = 10;
  scatter->cachedUseWireColor = 0;
  for (int i = 0; i < kSurfaceSampleCount; ++i) entry.surfaceSamples[i].materialId = 2;
  source->SetMtl(new display_test::MaterialPerId);  // id 2: (0.2, 0.5, 0.8)
  // u = 1/2 fades by 2.5 / 3: colours 0.72, 0.18, 0.36 and -0.36 give tints 5/3 (held at 1),
  // 5/12, 5/6 and -5/6 (held at 0).
  const struct {
    const char* what;
    Color color;
    bool selected;
    Color expected;
  } cases[] = {
      {"tint above 1 held at 1", Color(0.72f, 0.18f, 0.36f), false, Color(0.2f, 0.5f * 5 / 12, 0.8f * 5 / 6)},
      {"tint below 0 held at 0", Color(-0.36f, 0.36f, 0.72f), false, Color(0, 0.5f * 5 / 6, 0.8f)},
      {"selected: the tinted colour halfway to white", Color(0.72f, 0.18f, 0.36f), true,
       Color(0.5f + 0.1f, 0.5f + 0.25f * 5 / 12, 0.5f + 0.4f * 5 / 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.selected) core->SelectNode(node);
    else core->ClearNodeSelection();
    SetRecords({Record(At(0), static_cast<int32_t>(0x80000000u), 0, c.color)});
    Display();
    const auto drawn = Recorded(DrawnPrimitive::kMarker);
    ASSERT_EQ(drawn.size(), 6u);
    for (const DrawnPrimitive& point : drawn) {
      EXPECT_NEAR(point.color.r, c.expected.r, 1e-5f);
      EXPECT_NEAR(point.color.g, c.expected.g, 1e-5f);
      EXPECT_NEAR(point.color.b, c.expected.b, 1e-5f);
    }
  }
}

TEST_F(PreviewPointsTest, ASourceWithoutASurfaceLosesItsAreaAndShowsNoPoints) {
  // The entry had a surface; now its node holds a camera, which gives no mesh.
  auto* camera = static_cast<Object*>(core->CreateInstance(CAMERA_CLASS_ID, kHostCameraClassID));
  INode* cameraNode = core->CreateObjectNode(camera);
  scatter->pblock->SetValue(kScatterObjectsNodeList, 0, cameraNode, 0);
  UpdateSourceEntries(*scatter, 0);
  ASSERT_EQ(Entry().node, cameraNode);
  ASSERT_GT(Entry().totalArea, 0.0);
  UpdateSurfaceSamples(*scatter, 0);
  EXPECT_EQ(Entry().totalArea, 0.0);
  SetRecords({Record(At(0)), Record(At(1))});
  EXPECT_EQ(Markers(), 0);
}

TEST_F(PreviewPointsTest, HitTestingTestsTheSameMarkersAtTheirPixels) {
  scatter->sourceEntries[0].totalArea = 2;  // 6 points
  const Matrix3 tm = TransMatrix(Point3(30, 30, -1));
  SetRecords({Record(tm, 5)});
  const int drawn = Markers();
  gw->ClearRecorded();
  const IPoint2 onPoint = PixelOf(Entry().surfaceSamples[5].point * tm);
  EXPECT_TRUE(ClickAt(onPoint));
  int tested = 0;
  for (const DrawnPrimitive& marker : Recorded(DrawnPrimitive::kMarker)) {
    EXPECT_TRUE(marker.picking);
    ++tested;
  }
  EXPECT_EQ(tested, drawn);
  EXPECT_FALSE(ClickAt(IPoint2(onPoint.x + 20, onPoint.y)));
  EXPECT_EQ(gw->getRndLimits(), GW_ILLUM);
}

}  // namespace
}  // namespace verrandor
