// The painter's sub-object level: selecting painted instances by click, region and command,
// moving, rotating, scaling, cloning and deleting them with their undo steps, and the Delete
// key's user, through the host's sub-object drivers.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "host/command_mode.h"
#include "host/hit_region.h"
#include "host/hold.h"
#include "host/sub_object.h"
#include "host/sub_object_driver.h"
#include "host/viewexp.h"
#include "paint/move_modifier.h"
#include "paint/object_modifier.h"
#include "paint/painter_preview.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::Near;
using painter_test::PainterTest;

constexpr float kPi = std::numbers::pi_v<float>;

// Whether two lists hold the same instances: transform, source and flags.
bool SameRecords(const std::vector<PaintedInstance>& a, const std::vector<PaintedInstance>& b) {
  // Order counts and the transforms are compared exactly, with no tolerance. An undo has to
  // restore the stored values and not recompute them with rounding.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i].tm == b[i].tm) || a[i].sourceIndex != b[i].sourceIndex || a[i].selected != b[i].selected ||
        a[i].hidden != b[i].hidden)
      return false;
  return true;
}

// A record that stands for a paint stroke in progress.
class StrokeStandIn : public ObjectModifier {
 public:
  using ObjectModifier::ObjectModifier;
  // Applying only sets the flag and touches no instance, so a test can tell whether someone else's
  // commit reached this record.
  void Apply() override { applied = true; }
  void Revert() override { applied = false; }
};

// Five instances at world (20k + 20, -20) for k = 0..4, which the creation view shows at pixel
// (20k + 20, 20), each turned a quarter about Z; the painter's node is selected and edited in
// the modify panel at level 1.
class PainterSubObjectsTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    painter = MakePainter(&node);
    std::vector<PaintedInstance> five;
    // The turn is the left factor, so it happens about the origin before the move and each
    // instance stays at its listed position.
    for (int k = 0; k < 5; ++k) five.push_back(Instance(0, RotateZMatrix(kPi / 2) * TransMatrix(Position(k)), k));
    SetInstances(*painter, five);
    painter->ObjectValidity(0);
    // The node has to be selected before anything is dragged, as the moves take their axis from
    // it.
    core->SelectNode(node);
    host_testing::OpenModifyPanel(painter);
    // The level is entered after the panel opens, and the undo list is emptied last so that every
    // test counts from zero.
    core->SetSubObjectLevel(1);
    theHold.ResetAll();
  }
  void TearDown() override {
    // The shared pointer is cleared before the stroke is deleted, and only if it still holds the
    // stroke. Otherwise discarding the pending edit two lines on would reach a deleted record.
    if (pendingModifier == stroke) pendingModifier = nullptr;
    delete stroke;
    if (painter != nullptr) painter->DiscardPendingEdit();
    // The painter's own pending edit is dropped before its rollouts close.
    host_testing::CloseModifyPanel();
    PainterTest::TearDown();
  }
  static Point3 Position(int k) { return Point3(20.0f * k + 20, -20, 0); }
  // World Y points up and pixel Y down, so -20 in the world is row 20 on the screen. Instance 2 is
  // at (60, -20) and is clicked at pixel (60, 20).
  static IPoint2 Pixel(int k) { return IPoint2(20 * k + 20, 20); }
  void Select(std::vector<int> which) {
    // The flags are written directly, with no hit test and no undo step, so a test can arrange a
    // selection without running the code it checks.
    for (int i = 0; i < painter->instanceCount; ++i) painter->instances[i].selected = 0;
    for (int i : which) painter->instances[i].selected = 1;
  }
  std::vector<int> Selected() const {
    std::vector<int> out;
    // Indices come out in ascending order, so the expected lists have to be written that way too.
    for (int i = 0; i < painter->instanceCount; ++i)
      if (painter->instances[i].selected) out.push_back(i);
    return out;
  }
  // In UTF-8, newest first.
  std::vector<std::string> UndoNames() const {
    std::vector<std::string> names;
    for (int i = theHold.UndoCount() - 1; i >= 0; --i) names.push_back(Utf8String(theHold.UndoName(i)));
    return names;
  }
  // A stroke of this painter pending, owned by the test.
  void PendStroke() {
    // The shared pointer doesn't own the stroke; TearDown deletes it. A second call in one test
    // would lose the first record.
    stroke = new StrokeStandIn(painter);
    pendingModifier = stroke;
  }

  Interface* core = GetCOREInterface();
  VerrandorPainter* painter = nullptr;
  INode* node = nullptr;
  StrokeStandIn* stroke = nullptr;
};

TEST_F(PainterSubObjectsTest, HitTestsLogTheInstancesTheFlagsAllow) {
  Select({1, 3});
  // Instance 4 lies inside the tested rectangle like the others, so being hidden is the only
  // reason it is missing from every list of hits.
  painter->instances[4].hidden = 1;
  struct Case {
    int flags;
    std::vector<int> hits;
  };
  // Aborting on a hit ends the search at the first instance that the other flags let through: with
  // the selected-only flag that is 1, since 0 is passed over.
  const Case cases[] = {
      {0, {0, 1, 2, 3}},
      {HIT_SELONLY, {1, 3}},
      {HIT_UNSELONLY, {0, 2}},
      {HIT_ABORTONHIT, {0}},
      {HIT_SELONLY | HIT_ABORTONHIT, {1}},
      {HIT_UNSELONLY | HIT_ABORTONHIT, {0}},
  };
  ViewExp& view = core->GetActiveViewExp();
  // The rectangle covers pixels 0 to 200 across and 0 to 40 down, and all five instances lie
  // between 20 and 100 on row 20.
  IPoint2 corners[2] = {IPoint2(0, 0), IPoint2(200, 40)};
  for (const Case& c : cases) {
    // Hits add up in the view's list, so it is emptied before each case.
    view.ClearSubObjHitList();
    painter->HitTest(0, node, HITTYPE_BOX, 1, c.flags, corners, &view, nullptr);
    std::vector<int> hits;
    for (HitRecord* hit = view.GetSubObjHitList().First(); hit != nullptr; hit = hit->Next())
      hits.push_back(static_cast<HitPaintObject*>(hit->hitData.get())->index);
    EXPECT_EQ(hits, c.hits) << "flags " << c.flags;
  }
}

TEST_F(PainterSubObjectsTest, HitTestsLeaveTheWindowAsTheyFoundIt) {
  GraphicsWindow* gw = core->GetActiveViewExp().getGW();
  // Both states are tried because a painter that is switched off must put the window back as well.
  for (int on : {1, 0}) {
    painter->pblock->SetValue(kPainterIsOn, 0, on);
    painter->ObjectValidity(0);
    // The limits are set to a known value, so any flag that the hit test turned on and left behind
    // shows in the comparison.
    gw->setRndLimits(0);
    IPoint2 p = Pixel(2);
    painter->HitTest(0, node, HITTYPE_POINT, 1, 0, &p, &core->GetActiveViewExp(), nullptr);
    EXPECT_EQ(gw->getRndLimits(), 0u) << "on " << on;
    EXPECT_FALSE(gw->checkHitCode()) << "on " << on;
  }
}

TEST_F(PainterSubObjectsTest, ClicksRegionsAndCommandsSelectWithoutUndoSteps) {
  using enum host_testing::SubObjectPick;
  EXPECT_EQ(host_testing::ClickSubObjects(Pixel(2)), 1);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  // The region spans pixels 30 to 90 and takes in 40, 60 and 80, which are instances 1, 2 and 3.
  // Instance 2 was already selected and stays so.
  host_testing::RegionSubObjects({30, 0}, {90, 40}, kAdd);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
  host_testing::ClickSubObjects(Pixel(2), kRemove);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  painter->instances[1].hidden = 1;
  // The selection {1, 3} turns into {0, 2, 4}, so the hidden instance 1 loses its flag like any
  // other. A second inversion brings back exactly the first selection.
  host_testing::InvertSubObjectSelection();
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 4})) << "hidden instances change too";
  host_testing::InvertSubObjectSelection();
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  host_testing::SelectAllSubObjects();
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4}));
  host_testing::SelectNoSubObjects();
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(theHold.UndoCount(), 0);
}

TEST_F(PainterSubObjectsTest, SelectionCommandsCopiesAndDeletesWaitForAPendingStroke) {
  Select({1});
  // With the stroke pending, the painter has to refuse anything that would change the selection or
  // the number of instances.
  PendStroke();
  struct Case {
    const char* name;
    void (*run)();
  };
  const Case cases[] = {
      {"select all", host_testing::SelectAllSubObjects},
      {"select none", host_testing::SelectNoSubObjects},
      {"invert", host_testing::InvertSubObjectSelection},
  };
  for (const Case& c : cases) {
    c.run();
    EXPECT_EQ(Selected(), (std::vector<int>{1})) << c.name;
  }
  // Called directly, without a drag. The count of 5 below shows that no copy of the selected
  // instance was made.
  painter->CloneSelSubComponents(0);
  // The key still counts as handled although nothing is deleted. The selection is intact at this
  // point, so the refusal comes from the stroke and not from having nothing to delete.
  EXPECT_TRUE(host_testing::PressDeleteKey());
  EXPECT_EQ(painter->instanceCount, 5);
  EXPECT_EQ(theHold.UndoCount(), 0);
  EXPECT_EQ(pendingModifier, stroke);
}

TEST_F(PainterSubObjectsTest, HitsNamingInstancesNoLongerThereSelectNothing) {
  HitLog log;
  // With five instances the valid indices are 0 to 4, so 7 and -1 fall outside on either side. The
  // valid hit is logged along with them to show that a bad one is skipped and doesn't end the
  // selection.
  log.LogIt(node, nullptr, 0, 0, new HitPaintObject(7));
  log.LogIt(node, nullptr, 0, 0, new HitPaintObject(-1));
  log.LogIt(node, nullptr, 0, 0, new HitPaintObject(3));
  painter->SelectSubComponent(log.First(), TRUE, TRUE);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
}

TEST_F(PainterSubObjectsTest, TheHostGetsTheModesInTransformOrder) {
  const XFormModes& modes = host_testing::CurrentXFormModes();
  // Each cast gives null if the slot holds another kind of mode, so two modes handed over in the
  // wrong order are caught.
  EXPECT_NE(dynamic_cast<MoveModBoxCMode*>(modes.move), nullptr);
  EXPECT_NE(dynamic_cast<RotateModBoxCMode*>(modes.rotate), nullptr);
  EXPECT_NE(dynamic_cast<NUScaleModBoxCMode*>(modes.scale), nullptr);
  EXPECT_NE(dynamic_cast<UScaleModBoxCMode*>(modes.uscale), nullptr);
  EXPECT_NE(dynamic_cast<SquashModBoxCMode*>(modes.squash), nullptr);
  EXPECT_NE(dynamic_cast<SelectModBoxCMode*>(modes.select), nullptr);
  EXPECT_STREQ(painter->GetSubObjType(0)->GetName(), _M("Objects"));
  // An index of -1 asks for the type of the current level. At level 1 that is the first type; at
  // level 0 there is none and the answer is null.
  EXPECT_EQ(painter->GetSubObjType(-1), painter->GetSubObjType(0));
  core->SetSubObjectLevel(0);
  EXPECT_EQ(painter->GetSubObjType(-1), nullptr);
}

TEST_F(PainterSubObjectsTest, AMoveOfRunningTotalsIsOneTransformStepThatUndoes) {
  Select({1, 3});
  const std::vector<PaintedInstance> before = Instances(*painter);
  // Each value is the whole distance from the start and not an addition to the one before. The
  // instances end 15 away; adding the two up would put them at 25.
  ASSERT_TRUE(host_testing::DragMoveSubObjects({{10, 0, 0}, {15, 0, 0}}));
  for (int k = 0; k < 5; ++k) {
    const Point3 expected = Position(k) + (k == 1 || k == 3 ? Point3(15, 0, 0) : Point3());
    EXPECT_LT((painter->instances[k].tm.GetTrans() - expected).Length(), 1e-4f) << k;
  }
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Transform"}));
  EXPECT_EQ(pendingModifier, nullptr);
  EXPECT_FALSE(core->AxisTripodsLocked());
  theHold.Undo();
  // The comparison is exact, so undoing by moving back 15 would not be enough if rounding left a
  // trace.
  EXPECT_TRUE(SameRecords(Instances(*painter), before));
}

TEST_F(PainterSubObjectsTest, RotationsAndScalesAboutEachInstancesOwnAxisKeepPositions) {
  Select({0, 2, 4});
  host_testing::SetTransformCenter(host_testing::TransformCenter::kLocal);
  // These are running totals too: the second replaces the first, so the turn is a half and not
  // three quarters. With the quarter that each instance starts with, the end result is 1.5 pi.
  ASSERT_TRUE(host_testing::DragRotateSubObjects({QFromAngAxis(kPi / 2, Point3(0, 0, 1)), QFromAngAxis(kPi, Point3(0, 0, 1))}));
  for (int k : {0, 2, 4}) {
    EXPECT_TRUE(Near(painter->instances[k].tm, RotateZMatrix(kPi / 2) * RotateZMatrix(kPi) * TransMatrix(Position(k))))
        << "turned half about its own Z: " << k;
  }
  ASSERT_TRUE(host_testing::DragScaleSubObjects({{2, 2, 2}}));
  // The scale is the left factor and so acts in the instance's own frame, before its turn. The
  // translation stays last and unchanged, which keeps the position.
  EXPECT_TRUE(Near(painter->instances[2].tm,
                   ScaleMatrix(Point3(2, 2, 2)) * RotateZMatrix(kPi * 1.5f) * TransMatrix(Position(2))));
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Transform", "Transform"}));
}

TEST_F(PainterSubObjectsTest, CancelledOrAxislessTransformsLeaveEveryInstance) {
  Select({0, 1, 2});
  const std::vector<PaintedInstance> before = Instances(*painter);
  ASSERT_TRUE(host_testing::DragMoveSubObjects({{10, 0, 0}}, {.cancel = true}));
  // A cancelled drag has to leave four things as they were: the instances, the undo list, the
  // pending record and the lock on the axis tripods.
  EXPECT_TRUE(SameRecords(Instances(*painter), before));
  EXPECT_EQ(theHold.UndoCount(), 0);
  EXPECT_EQ(pendingModifier, nullptr);
  EXPECT_FALSE(core->AxisTripodsLocked());

  // No node to take the axis from: the move is filed but moves nothing.
  core->ClearNodeSelection();
  ASSERT_TRUE(host_testing::DragMoveSubObjects({{10, 0, 0}}));
  EXPECT_TRUE(SameRecords(Instances(*painter), before));
}

TEST_F(PainterSubObjectsTest, ATransformCommitsOnlyItsOwnRecord) {
  Select({1});
  PendStroke();
  // The start locks the tripods even though it can't file a record of its own while the stroke
  // holds the place.
  painter->TransformStart(0);
  EXPECT_TRUE(core->AxisTripodsLocked());
  EXPECT_EQ(pendingModifier, stroke) << "the stroke keeps its place";
  painter->TransformFinish(0);
  EXPECT_EQ(pendingModifier, stroke);
  // Finishing must compare the pending record with its own before committing. Applying whatever is
  // pending would commit a half-made stroke.
  EXPECT_FALSE(stroke->Applied());
  // The cancel has to make the same distinction: discarding the stroke here would lose the user's
  // work in progress.
  painter->TransformCancel(0);
  EXPECT_EQ(pendingModifier, stroke);
  EXPECT_EQ(theHold.UndoCount(), 0);
}

TEST_F(PainterSubObjectsTest, TransformsEndSafelyAfterTheRolloutsClosed) {
  Select({1});
  for (bool cancel : {false, true}) {
    // Start and move are called directly, because the panel has to close between the move and its
    // end, which a whole drag doesn't allow.
    painter->TransformStart(0);
    Point3 by(5, 0, 0);
    Matrix3 partm, axis;
    painter->Move(0, partm, axis, by);
    host_testing::CloseModifyPanel();
    if (cancel)
      painter->TransformCancel(0);
    else
      painter->TransformFinish(0);
    // Whichever way the transform ends, its record has to leave the shared pointer, or it would
    // block the next edit.
    EXPECT_EQ(pendingModifier, nullptr) << cancel;
    // The next round needs the rollouts open and the level entered again.
    host_testing::OpenModifyPanel(painter);
    core->SetSubObjectLevel(1);
  }
  // Two transforms ran but only the finished one is a step; the cancelled one files nothing.
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Transform"}));
}

TEST_F(PainterSubObjectsTest, TheMovedInstancesAreDrawnMovedWhateverTheirFlagsBecome) {
  Select({1});
  painter->TransformStart(0);
  Point3 by(0, -100, 0);
  Matrix3 partm, axis;
  painter->Move(0, partm, axis, by);
  // The selection moves to other instances while the transform runs.
  HitLog log;
  // Instance 0 gains the flag and instance 1, the one being moved, loses it. The transform
  // therefore has to remember which instances it began with and can't go by the flags when drawing
  // or finishing.
  log.LogIt(node, nullptr, 0, 0, new HitPaintObject(0));
  painter->SelectSubComponent(log.First(), TRUE, FALSE);
  log.Clear();
  log.LogIt(node, nullptr, 0, 0, new HitPaintObject(1));
  painter->SelectSubComponent(log.First(), FALSE, FALSE);
  GraphicsWindow* gw = core->GetActiveViewExp().getGW();
  // Recording is switched on and emptied just before the draw, so that only markers from this one
  // call are counted.
  gw->RecordPrimitives(true);
  gw->ClearRecorded();
  painter->Display(0, node, &core->GetActiveViewExp(), 0);
  // Marker points are recorded together with a transform, and multiplying the two gives world
  // positions. They are expected in instance order, one point for each.
  std::vector<Point3> drawn;
  for (const DrawnPrimitive& p : gw->Recorded())
    if (p.kind == DrawnPrimitive::kMarker)
      for (const Point3& q : p.points) drawn.push_back(q * p.transform);
  gw->RecordPrimitives(false);
  ASSERT_EQ(drawn.size(), 5u);
  // The stored transforms are not yet changed for good, so the moved position of instance 1 is
  // what the display has to show from the pending record.
  for (int k = 0; k < 5; ++k)
    EXPECT_LT((drawn[k] - (Position(k) + (k == 1 ? Point3(0, -100, 0) : Point3()))).Length(), 1e-4f) << k;
  painter->TransformFinish(0);
  // The commit follows the same list as the drawing: 1 has moved, and the newly selected 0 has
  // not.
  EXPECT_LT((painter->instances[1].tm.GetTrans() - (Position(1) + Point3(0, -100, 0))).Length(), 1e-4f);
  EXPECT_LT((painter->instances[0].tm.GetTrans() - Position(0)).Length(), 1e-4f);
}

TEST_F(PainterSubObjectsTest, CloneMovesTheCopiesAndKeepsItsStepWhenCancelled) {
  Select({1, 4});
  painter->instances[4].hidden = 1;
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "released");
    std::vector<PaintedInstance> five = Instances(*painter);
    // The first round leaves its two copies at the end of the list. Cutting back to five lets the
    // cancelled round start from the same instances.
    five.resize(5);
    SetInstances(*painter, five);
    Select({1, 4});
    theHold.ResetAll();
    ASSERT_TRUE(host_testing::DragMoveSubObjects({{0, 50, 0}}, {.clone = true, .cancel = cancel}));
    // The copies are appended, so the originals keep their indices: the copy of 1 is at 5 and the
    // copy of 4 at 6.
    ASSERT_EQ(painter->instanceCount, 7);
    EXPECT_EQ(Selected(), (std::vector<int>{5, 6})) << "the copies selected, the originals not";
    EXPECT_TRUE(painter->instances[6].hidden) << "the hidden one copied too";
    EXPECT_LT((painter->instances[1].tm.GetTrans() - Position(1)).Length(), 1e-4f);
    // Released, the copy ends 50 away from its original. Cancelled, it lies exactly on it, because
    // the cancel takes back the move but not the copying.
    EXPECT_LT((painter->instances[5].tm.GetTrans() - (Position(1) + Point3(0, cancel ? 0 : 50, 0))).Length(), 1e-4f);
    EXPECT_LT((painter->instances[6].tm.GetTrans() - Position(4)).Length(), 1e-4f) << "hidden: never moved";
    // Copying and moving are separate steps, so a cancelled drag still leaves the copies to be
    // undone.
    EXPECT_EQ(UndoNames(), cancel ? (std::vector<std::string>{"Copy"}) : (std::vector<std::string>{"Copy", "Transform"}));
  }
}

TEST_F(PainterSubObjectsTest, TheDeleteKeyDeletesTheSelectedShownInstances) {
  Select({1, 4});
  painter->instances[4].hidden = 1;
  const std::vector<PaintedInstance> before = Instances(*painter);
  EXPECT_TRUE(host_testing::PressDeleteKey());
  // Instance 1 alone goes, as 4 is selected but hidden. The later ones move down by one, so index
  // 1 now holds the former 2, and index 3 the former 4.
  ASSERT_EQ(painter->instanceCount, 4);
  EXPECT_LT((painter->instances[1].tm.GetTrans() - Position(2)).Length(), 1e-4f);
  EXPECT_TRUE(painter->instances[3].hidden) << "the hidden one stays";
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Delete"}));
  theHold.Undo();
  // The undo puts the instance back at its old index with its flags, and not at the end of the
  // list.
  EXPECT_TRUE(SameRecords(Instances(*painter), before));
  Select({});
  EXPECT_TRUE(host_testing::PressDeleteKey());
  EXPECT_EQ(painter->instanceCount, 5);
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Delete"})) << "an empty delete is still a step";
}

TEST_F(PainterSubObjectsTest, TheDeleteKeyNeverReachesAPainterThatLeft) {
  // Entering the level registers the painter for the key and leaving it takes the painter off
  // again. A registration left behind would let the key reach a painter that is no longer being
  // edited.
  EXPECT_EQ(host_testing::DeleteUserCount(), 1);
  core->SetSubObjectLevel(0);
  EXPECT_EQ(host_testing::DeleteUserCount(), 0);
  core->SetSubObjectLevel(1);
  host_testing::CloseModifyPanel();
  EXPECT_EQ(host_testing::DeleteUserCount(), 0) << "the rollouts closed at level 1";
  // With no user registered the key goes unhandled, unlike the empty delete of a selection, which
  // counts as handled.
  EXPECT_FALSE(host_testing::PressDeleteKey());

  host_testing::OpenModifyPanel(painter);
  core->SetSubObjectLevel(1);
  EXPECT_EQ(host_testing::DeleteUserCount(), 1) << "registered again after the rollouts reopened";

  // Another painter at level 1 goes with its node before its rollouts ever close.
  INode* otherNode = nullptr;
  // This painter has a node of its own and is put at level 1 by a direct call, so its rollouts
  // never open and closing them can't be what removes it.
  VerrandorPainter* other = MakePainter(&otherNode);
  XFormModes modes;
  other->ActivateSubobjSel(1, modes);
  // Registering replaces the previous user and doesn't add a second one, so the count stays at 1.
  EXPECT_EQ(host_testing::DeleteUserCount(), 1) << "the one user now serves the other painter";
  // Deleting the node takes the painter with it, and the registration has to go at the same time.
  // The pointer to that painter must not be used from here on.
  core->DeleteNode(otherNode);
  EXPECT_EQ(host_testing::DeleteUserCount(), 0);
  EXPECT_FALSE(host_testing::PressDeleteKey());
}

}  // namespace
}  // namespace verrandor
