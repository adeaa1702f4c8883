// The brush settings a stroke reads and the pieces of a paint stroke: disc samples, brush
// points, the probe, the budget, the stop test, new instances' transforms and records.
#include "paint/brush_stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/instance_transform.h"
#include "host/rand_testing.h"
#include "host/viewexp.h"
#include "paint/brush_settings.h"
#include "paint/painter_source_slot.h"
#include "paint/surface_ray_tree.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;
using rand_testing::Call;
using rand_testing::ScopedRandScript;

// Keeps the order of the draws and drops their values, so a test can compare which generator calls
// were made, and in what sequence, with a plain vector.
std::vector<Call> CallsOf(const ScopedRandScript& script) {
  std::vector<Call> calls;
  for (const auto& record : script.Calls()) calls.push_back(record.call);
  return calls;
}

// Rows 0 to 2 are the axes and row 3 is the translation, so all four are compared, each element
// within an absolute tolerance.
void ExpectNearMatrix(const Matrix3& actual, const Matrix3& expected, float tolerance = 1e-5f) {
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual.GetRow(row)[k], expected.GetRow(row)[k], tolerance) << "row " << row;
}

using BrushSettings = PainterTest;

TEST_F(BrushSettings, AStrokeReadsTheBlockAtTimeZeroInItsOwnUnits) {
  VerrandorPainter* painter = MakePainter();
  IParamBlock2* block = painter->GetParamBlock(0);
  block->SetValue(kPainterBrushRadius, 0, 30.0f);
  block->SetValue(kPainterBrushIntensity, 0, 2.0f);
  block->SetValue(kPainterBrushSoftness, 0, 0.5f);
  // Rotations go into the block in degrees and scales in percent. The stroke works in radians and
  // factors, so 90 must come back as 1.5707964 and 10 as 0.1.
  const float rotate[3] = {90, 180, 45}, scale1[3] = {10, 20, 30}, scale2[3] = {40, 50, 60};
  for (int k = 0; k < 3; ++k) {
    block->SetValue(kPainterRandomRotate, 0, rotate[k], k);
    block->SetValue(kPainterRandomScale1, 0, scale1[k], k);
    block->SetValue(kPainterRandomScale2, 0, scale2[k], k);
  }
  block->SetValue(kPainterUseNormal, 0, 1.5f);
  block->SetValue(kPainterZRecovery, 0, 0.25f);
  // The logarithm of 0 is minus infinity, which no interpolation between the two limits could use,
  // so the low end of the range tests the floor. The high end, 200 percent, becomes log(2).
  block->SetValue(kPainterBaseScale, 0, 0.0f, 0);
  block->SetValue(kPainterBaseScale, 0, 200.0f, 1);
  GetCOREInterface()->SetTime(4800);  // the current time is not what a stroke reads

  const BrushParams brush = ReadBrushParams(block);
  EXPECT_EQ(brush.radius, 30.0f);
  EXPECT_EQ(brush.intensity, 2.0f);
  EXPECT_EQ(brush.softness, 0.5f);

  const PaintSettings settings = ReadPaintSettings(block);
  EXPECT_EQ(settings.brush.radius, 30.0f);
  EXPECT_EQ(settings.brush.intensity, 2.0f);
  EXPECT_EQ(settings.brush.softness, 0.5f);
  EXPECT_FLOAT_EQ(settings.rotationRange[0], 1.5707964f);
  EXPECT_FLOAT_EQ(settings.rotationRange[1], 3.1415927f);
  EXPECT_FLOAT_EQ(settings.rotationRange[2], 0.7853982f);
  EXPECT_EQ(settings.useNormal, 1.5f);
  EXPECT_EQ(settings.zRecovery, 0.25f);
  EXPECT_FLOAT_EQ(settings.logScaleMin, std::log(1e-9f)) << "a scale of 0 is held at 1e-9";
  EXPECT_FLOAT_EQ(settings.logScaleMax, std::log(2.0f));
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(settings.localScaleFrom[k], scale1[k] * 0.01f);
    EXPECT_FLOAT_EQ(settings.localScaleTo[k], scale2[k] * 0.01f);
  }
}

TEST(StrokeBudget, GrowsWithIntensityRadiusDistanceAndHitsAndIsZeroWhenItCannotPlace) {
  const float inf = INFINITY, nan = NAN;
  const struct {
    const char* what;
    float width, intensity, radius;
    Point2 q;
    float hits;
    double expected;
  } cases[] = {
      {"w 1000, intensity 1, radius 50, length 10", 1000, 1, 50, {6, 8}, 1.0f, 0.05},
      {"no movement", 1000, 1, 50, {0, 0}, 1.0f, 0.0},
      {"4 of 10 probe rays hit", 1000, 1, 50, {10, 0}, 0.4f, 0.02},
      {"double intensity", 1000, 2, 50, {10, 0}, 1.0f, 0.1},
      {"no hit", 1000, 1, 50, {10, 0}, 0.0f, 0.0},
      {"a window of no width", 0, 1, 50, {10, 0}, 1.0f, 0.0},
      {"a negative intensity", 1000, -1, 50, {10, 0}, 1.0f, 0.0},
      {"an infinite radius", 1000, 1, inf, {10, 0}, 1.0f, 0.0},
      {"an intensity that is no number", 1000, nan, 50, {10, 0}, 1.0f, 0.0},
      {"a move to a point that is no number", 1000, 1, 50, {nan, 0}, 1.0f, 0.0},
  };
  for (const auto& c : cases) {
    // BrushParams takes radius, intensity and softness in that order, while the table lists
    // intensity ahead of radius. Softness stays at 1 in all the cases.
    const BrushParams brush{c.radius, c.intensity, 1.0f};
    EXPECT_NEAR(StrokeBudget(c.width, brush, {0, 0}, c.q, c.hits), c.expected, 1e-8) << c.what;
  }
}

// The test places while draw times cost fits in the budget. With budget 0.5 and cost 2 the limit
// is a draw of 0.25: 0.2 needs 0.4 and places, 0.3 needs 0.6 and stops. A cost that is zero,
// negative or not finite stops whatever the budget, since it could not use the budget up in a
// meaningful way.
TEST(BrushStopTest, PlacesWhileTheBudgetCoversTheDrawnShareOfTheCostAndNeverForNothing) {
  const double nan = NAN, inf = INFINITY;
  const struct {
    const char* what;
    double budget, cost;
    float draw;
    bool stop;
  } cases[] = {
      {"B 0.5, V 2: a below a quarter places", 0.5, 2, 0.2f, false},
      {"B 0.5, V 2: a above a quarter stops", 0.5, 2, 0.3f, true},
      {"a budget larger than the cost", 3, 2, 0.99f, false},
      {"a budget used up", 0, 2, 0.01f, true},
      {"an overdrawn budget", -0.5, 2, 0.01f, true},
      {"an instance that costs nothing", 1, 0, 0.5f, true},
      {"a negative cost", 1, -2, 0.5f, true},
      {"a cost that is no number", 1, nan, 0.5f, true},
      {"an infinite cost", 1, inf, 0.5f, true},
  };
  for (const auto& c : cases) {
    ScopedRandScript script({c.draw});
    RandGenerator random;
    EXPECT_EQ(BrushStopTest(random, c.budget, c.cost), c.stop) << c.what;
    // The draw is taken even where budget or cost already decides the answer, so the random
    // numbers that follow do not shift with the outcome.
    EXPECT_EQ(CallsOf(script), std::vector<Call>{Call::Rand01}) << c.what << ": one draw, always";
  }
}

// Rand11 maps a scripted s to 2s - 1, so 0.95 becomes 0.9, and 0.81 + 0.81 exceeds 1, which
// rejects the first pair. The accepted point (-0.5, 0.5) is then multiplied by the radius draw
// raised to the softness: 0.25 gives 0.125 at softness 1, 0.0625 gives 0.03125 at softness 2, and
// softness 0 leaves the point where it is.
TEST(SampleBrushDisc, DrawsYThenXAgainWhileOutsideThenTheRadius) {
  const struct {
    float softness;
    Point2 expected;
  } cases[] = {{1.0f, {-0.125f, 0.125f}}, {2.0f, {-0.03125f, 0.03125f}}, {0.0f, {-0.5f, 0.5f}}};
  for (const auto& c : cases) {
    // y 0.9, x 0.9 lies outside; then y 0.5, x -0.5; then the radius draw 0.25.
    ScopedRandScript script({0.95f, 0.95f, 0.75f, 0.25f, 0.25f});
    RandGenerator random;
    const Point2 d = SampleBrushDisc(random, c.softness);
    EXPECT_NEAR(d.x, c.expected.x, 1e-6f) << "softness " << c.softness;
    EXPECT_NEAR(d.y, c.expected.y, 1e-6f) << "softness " << c.softness;
    EXPECT_EQ(CallsOf(script),
              (std::vector<Call>{Call::Rand11, Call::Rand11, Call::Rand11, Call::Rand11, Call::Rand01}));
  }
}

// A fixed seed makes the 2000 samples repeatable. The bound includes the rim.
TEST(SampleBrushDisc, StaysInsideTheUnitDisc) {
  RandGenerator random;
  random.srand(7);
  for (int i = 0; i < 2000; ++i) {
    const Point2 d = SampleBrushDisc(random, 1.0f);
    EXPECT_LE(d.x * d.x + d.y * d.y, 1.0f);
  }
}

TEST(BrushPoint, DrawsThePlaceOnTheMoveBeforeTheDisc) {
  // u 0.25; disc y 0.5, x 0; radius draw 0.5 (softness 1): offset (0, 0.25) of the radius.
  ScopedRandScript script({0.25f, 0.75f, 0.5f, 0.5f});
  RandGenerator random;
  // The place on the move is a quarter of the way to (100, 40), which is (25, 10). The disc offset
  // 0.25 times the radius 10 adds 2.5 to y, giving (25, 12.5).
  const Point2 point = BrushPoint(random, BrushParams{10.0f, 1.0f, 1.0f}, {0, 0}, {100, 40});
  EXPECT_NEAR(point.x, 25.0f, 1e-5f);
  EXPECT_NEAR(point.y, 12.5f, 1e-5f);
  EXPECT_EQ(CallsOf(script), (std::vector<Call>{Call::Rand01, Call::Rand11, Call::Rand11, Call::Rand01}));
}

// A plane under the right half of the creation view (world x >= 0), below the view.
class BrushOverSurface : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    Mesh plane;
    plane.setNumVerts(4);
    plane.setVert(0, Point3(0, -1000, -5));
    plane.setVert(1, Point3(1000, -1000, -5));
    plane.setVert(2, Point3(1000, 1000, -5));
    plane.setVert(3, Point3(0, 1000, -5));
    plane.setNumFaces(2);
    // The two triangles share the diagonal from corner 0 to corner 2 and both run
    // counter-clockwise seen from above, so they face the view.
    const DWORD faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f)
      for (int c = 0; c < 3; ++c) plane.faces()[f].v[c] = faces[f][c];
    std::vector<Mesh> meshes;
    meshes.push_back(std::move(plane));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a tree
    // that was not built. TearDown still runs.
    ASSERT_EQ(BuildSurfaceRayTree(tree, meshes), 1);
  }
  // The tree is released before the base fixture is taken down, the reverse of the order in SetUp.
  void TearDown() override {
    FreeSurfaceRayTree(tree);
    PainterTest::TearDown();
  }
  // Initialised while the fixture is constructed, which is before SetUp runs.
  ViewExp* view = &GetCOREInterface()->GetActiveViewExp();
  SurfaceRayTree tree;
};

TEST_F(BrushOverSurface, TheProbeCountsTenthsOfTheBrushOverTheSurfaces) {
  RandGenerator random;
  const BrushParams brush{10.0f, 1.0f, 1.0f};
  // With radius 10 the samples stay at x 90 or more, well over the plane, so all ten hit however
  // the unscripted draws fall. The mirrored move stays at x -90 or less and misses entirely. A
  // null view or a null root counts as no hits.
  EXPECT_NEAR(ProbeBrushHits(view, tree.root.get(), random, brush, {100, 0}, {200, 50}), 1.0f, 1e-5f);
  EXPECT_EQ(ProbeBrushHits(view, tree.root.get(), random, brush, {-100, 0}, {-200, 50}), 0.0f);
  EXPECT_EQ(ProbeBrushHits(nullptr, tree.root.get(), random, brush, {100, 0}, {200, 50}), 0.0f);
  EXPECT_EQ(ProbeBrushHits(view, nullptr, random, brush, {100, 0}, {200, 50}), 0.0f);

  // Ten points on the move from x -10 to 10, each with no disc offset: u 0.75 lands on the
  // surface, 0.25 beside it; four of ten land.
  std::vector<float> draws;
  // Each point uses four draws: the place on the move, disc y, disc x and the radius. A scripted
  // 0.5 becomes 0 on the disc, which removes the offset. The place 0.75 gives x = -10 + 0.75 * 20
  // = 5, and 0.25 gives -5.
  for (int i = 0; i < 10; ++i) draws.insert(draws.end(), {i < 4 ? 0.75f : 0.25f, 0.5f, 0.5f, 0.5f});
  ScopedRandScript script(draws);
  RandGenerator scripted;
  EXPECT_NEAR(ProbeBrushHits(view, tree.root.get(), scripted, {1.0f, 1.0f, 1.0f}, {-10, 0}, {10, 0}), 0.4f, 1e-6f);
  // Ten points at four draws each. The disc centre is accepted at once, so no pair is drawn again.
  EXPECT_EQ(script.Calls().size(), 40u);
}

// The scale enters as the sum of the squared axis lengths, not their average: a uniform 2 gives 4
// + 4 + 4 = 12, which multiplies the source's area.
TEST_F(BrushOverSurface, ApparentSizeIsTheScaledAreaOverTheSquaredViewWidth) {
  PainterSourceSlot slot;
  slot.totalArea = 8.0;
  slot.boxCentre = Point3(1, 0, 0);
  const Matrix3 tm = ScaleMatrix(Point3(2, 2, 2));
  // The creation view is 640 world units wide everywhere.
  EXPECT_NEAR(ApparentSize(view, slot, tm), 12.0 * 8.0 / (640.0 * 640.0), 1e-12);
  // The offset stretches z by 3 before the instance's scale of 2, so the axes measure 2, 2 and 6
  // and the sum becomes 44.
  slot.offsetTm = ScaleMatrix(Point3(1, 1, 3));
  EXPECT_NEAR(ApparentSize(view, slot, tm), (4.0 + 4.0 + 36.0) * 8.0 / (640.0 * 640.0), 1e-12)
      << "the source's offset is part of the instance";
  EXPECT_EQ(ApparentSize(nullptr, slot, tm), 0.0);
  // No area means an apparent size of 0, and the stop test refuses such a cost even with a full
  // budget of 1. This keeps a source that uses up no budget from being placed without end.
  slot.totalArea = 0.0;
  RandGenerator random;
  EXPECT_TRUE(BrushStopTest(random, 1.0, ApparentSize(view, slot, tm))) << "a source without area is never placed";
}

// The z axis is the normalised blend up + useNormal * (normal - up). At 2 this is 2 * normal - up,
// which leans past the normal. It is not a doubled angle: a normal tilted by 0.6 radians gives
// about 1.05, not 1.2.
TEST(BrushTransform, UseNormalTurnsZFromUprightToTheNormalAndPastIt) {
  const Point3 normal = Normalize(Point3(std::sin(0.6f), 0.0f, std::cos(0.6f)));
  const struct {
    float useNormal;
    Point3 z;
  } cases[] = {
      {0.0f, {0, 0, 1}},
      {1.0f, normal},
      {2.0f, Normalize(Point3(2 * normal.x, 0, 2 * normal.z - 1))},
  };
  for (const auto& c : cases) {
    PaintSettings settings;
    settings.useNormal = c.useNormal;
    // Local scales from 1 to 1 cancel the effect of the axis draws, so the rows can be checked as
    // unit vectors.
    for (int k = 0; k < 3; ++k) settings.localScaleFrom[k] = settings.localScaleTo[k] = 1.0f;
    ScopedRandScript script;
    RandGenerator random;
    const Matrix3 m = BrushTransform(settings, random, normal, Point3(5, 6, 7));
    const Point3 z = m.GetRow(2);
    SCOPED_TRACE(c.useNormal);
    EXPECT_NEAR(z.x, c.z.x, 1e-5f);
    EXPECT_NEAR(z.y, c.z.y, 1e-5f);
    EXPECT_NEAR(z.z, c.z.z, 1e-5f);
    EXPECT_NEAR(Length(m.GetRow(0)), 1.0f, 1e-5f);
    EXPECT_EQ(m.GetRow(3), Point3(5, 6, 7));
    // All seven draws are made even where a range is empty, so the sequence does not depend on the
    // settings.
    EXPECT_EQ(CallsOf(script), std::vector<Call>(7, Call::Rand01)) << "three angles, then four scale draws";
  }
}

// An angle is (2 * draw - 1) * range: 0.75 gives z 0.5, 0.25 gives y -0.2 and 0.9 gives x 0.16.
// The common scale is interpolated in logarithms, so 0.5 between 1 and 4 gives 2, not 2.5. An axis
// scale runs from localScaleTo at draw 0 towards localScaleFrom at draw 1: z at 0.25 is 5 - 0.25 *
// 2 = 4.5, times 2 is 9.
TEST(BrushTransform, DrawsTheAnglesZYXThenTheScaleAndItsAxesZYXAndScalesFirst) {
  PaintSettings settings;
  settings.rotationRange[0] = 0.2f;
  settings.rotationRange[1] = 0.4f;
  settings.rotationRange[2] = 1.0f;
  settings.logScaleMin = 0.0f;
  settings.logScaleMax = std::log(4.0f);
  const float from[3] = {1, 2, 3}, to[3] = {3, 4, 5};
  for (int k = 0; k < 3; ++k) {
    settings.localScaleFrom[k] = from[k];
    settings.localScaleTo[k] = to[k];
  }
  // Angles: z 0.5, y -0.2, x 0.16. Scale: g 2; axes z 0.25 -> 9, y 0.5 -> 6, x 0.75 -> 3.
  ScopedRandScript script({0.75f, 0.25f, 0.9f, 0.5f, 0.25f, 0.5f, 0.75f});
  RandGenerator random;
  const Matrix3 m = BrushTransform(settings, random, Point3(0, 0, 1), Point3(1, 2, 3));
  // Vectors are rows, so the left factor acts first. With three unequal scales the reverse order
  // would shear the axes and fail the comparison. The translation is set last, so it is neither
  // scaled nor rotated.
  Matrix3 expected = MakeScaleMatrix(Point3(3, 6, 9)) * MakeAxisRotation(Point3(0.16f, -0.2f, 0.5f));
  expected.SetTrans(Point3(1, 2, 3));
  ExpectNearMatrix(m, expected);
}

// Row i owns the span from cumulative[i] to cumulative[i + 1], and the draw is multiplied by the
// total. With {0, 1, 1, 3}, 0.2 lands at 0.6 in the first row and 0.9 at 2.7 in the third; the
// second has no width and cannot be chosen. A bad entry, a total of 0 or an empty list gives -1.
TEST(PickBrushSource, DrawsOnceThenTakesTheWeightedRowsEntryOrNone) {
  const struct {
    const char* what;
    std::vector<painter_test::Row> rows;
    std::vector<float> cumulative;
    float draw;
    int32_t expected;
  } cases[] = {
      {"the first row", {{3, false}, {8, false}, {5, false}}, {0, 1, 1, 3}, 0.2f, 3},
      {"the last row, past one of no weight", {{3, false}, {8, false}, {5, false}}, {0, 1, 1, 3}, 0.9f, 5},
      {"a row that names no entry", {{3, false}, {-1, false}}, {0, 1, 2}, 0.75f, -1},
      {"an entry past the table", {{200, false}}, {0, 1}, 0.5f, -1},
      {"no row has weight", {{3, false}, {5, false}}, {0, 0, 0}, 0.5f, -1},
      {"no row", {}, {0}, 0.5f, -1},
  };
  for (const auto& c : cases) {
    auto list = std::make_unique<PainterListBox>();
    for (const auto& row : c.rows) {
      // Raising rowCount is what makes the row part of the list; the old count is its index.
      SurfaceRow* written = list->GetRow(list->rowCount++);
      written->sourceIndex = row.entry;
    }
    // The table holds one value more than there are rows, starting with 0.
    for (size_t i = 0; i < c.cumulative.size(); ++i) list->weightTable.cumulative[i] = c.cumulative[i];
    ScopedRandScript script({c.draw});
    RandGenerator random;
    EXPECT_EQ(PickBrushSource(random, *list), c.expected) << c.what;
    // The draw is used up even when nothing can be picked.
    EXPECT_EQ(CallsOf(script), std::vector<Call>{Call::Rand01}) << c.what;
  }
}

// The direction is used at its own length: 3 + 1.5 * -2 = 0. A distance is therefore a multiple of
// the direction, not a length in world units.
TEST(BrushHitPoint, IsTheRayAtTheDistance) {
  const Ray ray{Point3(1, 2, 3), Point3(0, 0, -2)};
  EXPECT_EQ(BrushHitPoint(ray, 1.5f), Point3(1, 2, 0));
}

TEST(MakePaintedInstance, IsAVisibleUnselectedRecordWithItsOwnDraw) {
  ScopedRandScript script({0.5f});
  RandGenerator random;
  const Matrix3 tm = TransMatrix(Point3(1, 2, 3));
  const PaintedInstance record = MakePaintedInstance(random, tm, 7);
  EXPECT_EQ(record.tm, tm);
  EXPECT_EQ(record.sourceIndex, 7);
  EXPECT_EQ(record.selected, 0);
  EXPECT_EQ(record.hidden, 0);
  ASSERT_EQ(script.Calls().size(), 1u);
  // Compared with the value the script recorded, so the test does not depend on how 0.5 is turned
  // into an integer.
  EXPECT_EQ(record.random, static_cast<int32_t>(script.Calls()[0].value));
  EXPECT_GT(record.random, 0);
  EXPECT_EQ(CallsOf(script), std::vector<Call>{Call::Rand});
}

// The caller asks Next before a draw and then reports the result with Empty or Placed. The first
// loop reports only empty draws and so reaches the limit for a run of them.
TEST(BrushDrawCounter, EndsAMoveAfterTooManyEmptyDrawsInARowOrTooManyDraws) {
  BrushDrawCounter empty;
  int draws = 0;
  while (empty.Next()) {
    empty.Empty();
    ++draws;
  }
  EXPECT_EQ(draws, kMaxEmptyBrushDraws);

  BrushDrawCounter placing;
  draws = 0;
  while (placing.Next()) {
    // Every second draw places, which restarts the run of empty ones. The run never grows beyond
    // one, so only the limit on all draws of a move can end this loop.
    if (draws % 2) placing.Placed();
    else placing.Empty();
    ++draws;
  }
  EXPECT_EQ(draws, kMaxBrushDrawsPerMove);
}

}  // namespace
}  // namespace verrandor
