// The paint and erase command modes driven by the host's mouse: strokes over a plane, the order
// of a move's draws and its stop rule, erasing, the undo steps, and strokes that are dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/hold.h"
#include "host/mouse_driver.h"
#include "host/rand_testing.h"
#include "host/viewexp.h"
#include "paint/brush_cursor.h"
#include "paint/brush_modes.h"
#include "paint/object_modifier.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

// The active view looks down on the world square -50..50, 200 x 200 pixels: world (x, y) shows
// at pixel (100 + 2x, 100 - 2y). A 60 x 60 plane lies on z = 0 around the origin (pixels 40 to
// 160); the painter's entry 0 is a 2 x 2 x 2 box, and it paints on the plane.
class BrushModesTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    core = GetCOREInterface();
    view = &core->GetActiveViewExp();
    view->SetWindowSize(200, 200);
    view->SetAxisView(AxisView::kTop, Point3(0, 0, 100), 100.0f);  // looking down from above the plane
    painter = MakePainter(&node);
    plane = MakePlane(60, 60);
    painter->pblock->SetValue(kPainterSurfaces, 0, plane, 0);
    SetSources(*painter, {{0, MakeBox(2, 2, 2)}});
    painter->pblock->SetValue(kPainterBrushRadius, 0, 10.0f);
    painter->pblock->SetValue(kPainterBrushIntensity, 0, 4.0f);
    painter->pblock->SetValue(kPainterBrushSoftness, 0, 1.0f);
  }
  void TearDown() override {
    core->SetCommandMode(nullptr);
    for (BrushCommandMode* mode : {static_cast<BrushCommandMode*>(GetPaintCommandMode()),
                                   static_cast<BrushCommandMode*>(GetEraseCommandMode())})
      mode->Activate(nullptr, nullptr, nullptr);
    DiscardPendingModifier();
    brushCursor = BrushCursor();
    PainterTest::TearDown();
  }

  BrushCommandMode* Enter(BrushCommandMode* mode, PainterListBox* list = nullptr) {
    mode->Activate(painter, list, nullptr);
    core->SetCommandMode(mode);
    return mode;
  }
  // The pixels from `from` to `to` in steps of `step` along x at height y.
  static std::vector<IPoint2> Line(int from, int to, int y, int step = 5) {
    std::vector<IPoint2> path;
    for (int x = from; from <= to ? x <= to : x >= to; x += from <= to ? step : -step) path.push_back({x, y});
    return path;
  }

  Interface* core = nullptr;
  ViewExp* view = nullptr;
  VerrandorPainter* painter = nullptr;
  INode* node = nullptr;
  INode* plane = nullptr;
};

TEST_F(BrushModesTest, TheModesAnswerAsPickModesOfTwoPointsAndShowTheBrushWhileCurrent) {
  struct Case {
    BrushCommandMode* mode;
    int id, brushMode;
  };
  const Case cases[] = {{GetPaintCommandMode(), 92213, kPaintBrushMode}, {GetEraseCommandMode(), 92214, kEraseBrushMode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.mode->ID(), c.id);
    EXPECT_EQ(c.mode->Class(), PICK_COMMAND);
    EXPECT_EQ(c.mode->SuperClass(), 0);
    int points = 0;
    EXPECT_EQ(c.mode->MouseProc(&points), c.mode);
    EXPECT_EQ(points, 2);
    EXPECT_EQ(c.mode->ChangeFGProc(), CHANGE_FG_SELECTED);
    EXPECT_FALSE(c.mode->ChangeFG(nullptr));
    Enter(c.mode);
    EXPECT_EQ(brushCursor.activeBrushMode, c.brushMode);
    host_testing::MouseDriver mouse(view->GetHWnd());
    mouse.Hover({{30, 40}, {70, 80}});
    EXPECT_EQ(brushCursor.lastBrushPoint.x, 70);
    EXPECT_EQ(brushCursor.lastBrushPoint.y, 80);
    core->SetCommandMode(nullptr);
    EXPECT_EQ(brushCursor.activeBrushMode, kNoBrushMode);
  }
  // The paint mode knows its surfaces while it is current.
  Enter(GetPaintCommandMode());
  EXPECT_TRUE(brushCursor.paintSurfaceBox.Contains(Point3(29, -29, 0)));
  EXPECT_GT(GetPaintCommandMode()->SurfaceTree().triangleCount, 0);
  core->SetCommandMode(nullptr);
  EXPECT_TRUE(brushCursor.paintSurfaceBox.IsEmpty());
  EXPECT_EQ(GetPaintCommandMode()->SurfaceTree().root, nullptr);
}

TEST_F(BrushModesTest, AStrokeOverThePlacePlacesOnlyOnItWithinTheBrushOfThePathAndIsOneUndoStep) {
  Enter(GetPaintCommandMode());
  host_testing::MouseDriver mouse(view->GetHWnd());
  // From left of the plane to right of it along its middle.
  mouse.Drag(Line(10, 190, 100));
  ASSERT_GT(painter->instanceCount, 0);
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(theHold.UndoName(0), MSTR(kPaintingStepName));
  EXPECT_EQ(pendingModifier, nullptr);
  const float brushWorld = 10.0f / 2.0f;  // 10 pixels at 2 pixels a unit
  for (const PaintedInstance& instance : Instances(*painter)) {
    const Point3 p = instance.tm.GetTrans();
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_LE(std::abs(p.x), 30.0f + 1e-4f);
    EXPECT_LE(std::abs(p.y), brushWorld + 1e-4f) << "within the brush radius of the path";
    EXPECT_EQ(instance.sourceIndex, 0);
    EXPECT_EQ(instance.hidden, 0);
  }
  const std::vector<PaintedInstance> painted = Instances(*painter);
  theHold.Undo();
  EXPECT_EQ(painter->instanceCount, 0);
  theHold.Redo();
  ASSERT_EQ(painter->instanceCount, static_cast<int32_t>(painted.size()));

  // A stroke beside the plane places nothing but is still a step.
  mouse.Drag({{100, 190}, {150, 195}});
  EXPECT_EQ(painter->instanceCount, static_cast<int32_t>(painted.size()));
  EXPECT_EQ(theHold.UndoCount(), 2);
}

// One move of 10 pixels over the plane with the brush points at the move's middle: the ten
// probe points, then each repetition draws its brush point, the source, the rotation's three
// angles, the scale and its three axes, the stop test and, when it places, the record's rand().
// A box scaled ten times costs more than the move's budget, so the stop test decides.
TEST_F(BrushModesTest, AMoveDrawsInItsOrderAndPlacesWhileTheStopTestPasses) {
  painter->pblock->SetValue(kPainterBrushIntensity, 0, 1.0f);
  for (int k = 0; k < 2; ++k) painter->pblock->SetValue(kPainterBaseScale, 0, 1000.0f, k);
  for (int k = 0; k < 3; ++k) {
    painter->pblock->SetValue(kPainterRandomScale1, 0, 100.0f, k);
    painter->pblock->SetValue(kPainterRandomScale2, 0, 100.0f, k);
  }
  const double budget = 1.0 / 200 * 1.0 * 10.0 * (10.0 / 200) * 1.0 * 100;  // all ten probes hit
  const double cost = 3 * 100.0 * painter->sourceSlots[0].totalArea / (100.0 * 100.0);
  ASSERT_GT(cost, budget);
  ASSERT_LT(2 * budget / cost, 0.99);
  using rand_testing::Call;
  const std::vector<Call> point = {Call::Rand01, Call::Rand11, Call::Rand11, Call::Rand01};
  struct Case {
    const char* what;
    float firstStop;
    int placed;
  };
  const Case cases[] = {
      {"the first stop test fails: nothing placed", static_cast<float>(2 * budget / cost), 0},
      {"the first passes and the budget is spent: one placed", static_cast<float>(0.5 * budget / cost), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> values(40, 0.5f);
    for (int repetition = 0; repetition < 2; ++repetition) {
      values.insert(values.end(), 4 + 1 + 3 + 4, 0.5f);
      values.push_back(repetition == 0 ? c.firstStop : 0.99f);
      values.push_back(0.5f);
    }
    rand_testing::ScopedRandScript script(values);
    GetPaintCommandMode()->ResetGeneratorForTesting();
    Enter(GetPaintCommandMode());
    const int32_t before = painter->instanceCount;
    host_testing::MouseDriver mouse(view->GetHWnd());
    mouse.Drag({{95, 100}, {105, 100}});
    core->SetCommandMode(nullptr);
    ASSERT_EQ(painter->instanceCount - before, c.placed);

    std::vector<Call> expected;
    for (int i = 0; i < 10; ++i) expected.insert(expected.end(), point.begin(), point.end());
    for (int repetition = 0; repetition <= c.placed; ++repetition) {
      expected.insert(expected.end(), point.begin(), point.end());
      expected.insert(expected.end(), 1 + 3 + 4 + 1, Call::Rand01);
      if (repetition < c.placed) expected.push_back(Call::Rand);
    }
    std::vector<Call> got;
    for (const rand_testing::Record& record : script.Calls()) got.push_back(record.call);
    EXPECT_EQ(got, expected);
    if (c.placed == 1) {
      const PaintedInstance& placed = painter->instances[before];
      EXPECT_LT((placed.tm.GetTrans() - Point3(0, 0, 0)).Length(), 1e-4f) << "at the middle of the move";
      EXPECT_NEAR(placed.tm.GetRow(0).Length(), 10.0f, 1e-3f);
    }
  }
}

TEST_F(BrushModesTest, AStrokeThatDoesNotEndWithItsReleaseIsDiscarded) {
  struct Case {
    const char* what;
    bool erase;
    std::function<void(host_testing::MouseDriver&, BrushCommandMode*)> end;
    bool modeStays;
  };
  const Case cases[] = {
      {"paint, abort", false, [](host_testing::MouseDriver& m, BrushCommandMode*) { m.Abort(); }, true},
      {"paint, right click", false, [](host_testing::MouseDriver& m, BrushCommandMode*) { m.RightClick({150, 100}); }, false},
      {"paint, another mode", false, [](host_testing::MouseDriver&, BrushCommandMode*) { GetCOREInterface()->SetCommandMode(nullptr); }, false},
      {"paint, the rollouts close", false, [](host_testing::MouseDriver&, BrushCommandMode*) { DeleteBrushModes(GetCOREInterface()); }, false},
      {"erase, abort", true, [](host_testing::MouseDriver& m, BrushCommandMode*) { m.Abort(); }, true},
      {"erase, right click", true, [](host_testing::MouseDriver& m, BrushCommandMode*) { m.RightClick({150, 100}); }, false},
      {"erase, another mode", true, [](host_testing::MouseDriver&, BrushCommandMode*) { GetCOREInterface()->SetCommandMode(nullptr); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetInstances(*painter, {Instance(0, TransMatrix(Point3(0, 0, 0))), Instance(0, TransMatrix(Point3(10, 0, 0)))});
    painter->pblock->SetValue(kPainterBrushSoftness, 0, 0.0f);
    painter->pblock->SetValue(kPainterBrushIntensity, 0, c.erase ? 100.0f : 4.0f);
    theHold.ResetAll();
    BrushCommandMode* mode = Enter(c.erase ? static_cast<BrushCommandMode*>(GetEraseCommandMode()) : GetPaintCommandMode());
    host_testing::MouseDriver mouse(view->GetHWnd());
    mouse.Press({60, 100});
    for (const IPoint2& p : Line(65, 140, 100)) mouse.Move(p);
    ASSERT_NE(painter->PendingEdit(), nullptr);
    c.end(mouse, mode);
    EXPECT_EQ(pendingModifier, nullptr);
    EXPECT_EQ(theHold.UndoCount(), 0);
    EXPECT_EQ(painter->instanceCount, 2);
    EXPECT_EQ(core->GetCommandMode() == mode, c.modeStays);
    mouse.Release({140, 100});
    EXPECT_EQ(theHold.UndoCount(), 0) << "a release after the end files nothing";
    core->SetCommandMode(nullptr);
  }
}

// Instances along the middle row (x = -20 .. 20) and one far off it; an erase stroke along the
// row with the full radius (softness 0) and a strong brush erases every instance it may.
TEST_F(BrushModesTest, EraseRemovesOnlyVisibleAllowedInstancesNearThePathAndUndoRestoresTheOrder) {
  SetSources(*painter, {{1, MakeBox(2, 2, 2)}});
  painter->pblock->SetValue(kPainterBrushSoftness, 0, 0.0f);
  painter->pblock->SetValue(kPainterBrushIntensity, 0, 100.0f);
  auto at = [&](int32_t source, float x, float y, int32_t hidden = 0) {
    PaintedInstance instance = Instance(source, TransMatrix(Point3(x, y, 0)), static_cast<int32_t>(x * 10 + y));
    instance.hidden = hidden;
    return instance;
  };
  const std::vector<PaintedInstance> original = {
      at(0, -20, 0), at(1, -10, 0), at(0, 0, 0, 1), at(0, 0, 40), at(500, 10, 0), at(0, 20, 0)};
  struct Case {
    const char* what;
    bool selectEntry0Only;
    std::vector<int> survivors;  // indices into original
  };
  const Case cases[] = {
      {"no row selected: any source, an instance of no slot at its own position", false, {2, 3}},
      {"entry 0 selected: only its instances", true, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetInstances(*painter, original);
    theHold.ResetAll();
    auto list = painter_test::List({{0, true}, {1, false}});
    if (!c.selectEntry0Only) list->ClearSelection();
    Enter(GetEraseCommandMode(), list.get());
    host_testing::MouseDriver mouse(view->GetHWnd());
    mouse.Drag(Line(40, 160, 100, 2));
    core->SetCommandMode(nullptr);
    ASSERT_EQ(theHold.UndoCount(), 1);
    EXPECT_EQ(theHold.UndoName(0), MSTR(kErasingStepName));
    std::vector<int32_t> left, expected;
    for (const PaintedInstance& instance : Instances(*painter)) left.push_back(instance.random);
    for (int i : c.survivors) expected.push_back(original[i].random);
    EXPECT_EQ(left, expected);
    theHold.Undo();
    std::vector<int32_t> restored, all;
    for (const PaintedInstance& instance : Instances(*painter)) restored.push_back(instance.random);
    for (const PaintedInstance& instance : original) all.push_back(instance.random);
    EXPECT_EQ(restored, all);
    theHold.Redo();
    EXPECT_EQ(painter->instanceCount, static_cast<int32_t>(c.survivors.size()));
  }
}

}  // namespace
}  // namespace verrandor
