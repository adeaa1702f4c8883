// The undo records of painted instances: paint strokes with their collision test, erase
// strokes, copies and transforms, each applied, undone and redone through the host's undo
// system; and the pending edit that only its own painter consults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "host/hold.h"
#include "host/host_testing.h"
#include "paint/add_modifier.h"
#include "paint/copy_modifier.h"
#include "paint/erase_modifier.h"
#include "paint/move_modifier.h"
#include "paint/object_modifier.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::Near;
using painter_test::PainterTest;

// Whole records compared byte for byte: order, flags, transforms and randoms.
bool SameRecords(const std::vector<PaintedInstance>& a, const std::vector<PaintedInstance>& b) {
  // The empty check comes first because data() of an empty vector may be null, and memcmp must not
  // get a null pointer even for zero bytes. As padding and reserved bytes are compared too,
  // expected lists are best made from copies of the painter's own records.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(PaintedInstance)) == 0);
}

// The randoms serve as name tags here: the tests give the instances different randoms, so a list
// of them shows which instances are present and in what order.
std::vector<int> RandomsOf(const std::vector<PaintedInstance>& list) {
  std::vector<int> randoms;
  for (const PaintedInstance& instance : list) randoms.push_back(instance.random);
  return randoms;
}

// A painter whose entry 0 is a 2 x 2 x 2 box standing on z = 0 at Collision Rate 100 % (its
// instances collide when their boxes overlap), with n instances of it 10 apart along X, instance i with random 100 + i.
class ObjectModifiersTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    painter = MakePainter(&node);
    painter->pblock->SetValue(kPainterCollisionRate, 0, 100.0f, 0);
    SetSources(*painter, {{0, MakeBox()}});
  }
  void TearDown() override {
    // Runs before the base class tears the host down. A test that stops at a failed ASSERT can
    // leave its record pending, and pendingModifier outlives the fixture, so the next test would
    // start with an edit of a painter that is gone.
    DiscardPendingModifier();
    PainterTest::TearDown();
  }
  static PaintedInstance At(float x, float y = 0, int32_t random = 0, int32_t source = 0) {
    return Instance(source, TransMatrix(Point3(x, y, 0)), random);
  }
  // The boxes are 2 wide and stand 10 apart, so the instances of a row never collide with each
  // other, and a candidate placed on one of them touches no other.
  void Row(int n) {
    std::vector<PaintedInstance> list;
    for (int i = 0; i < n; ++i) list.push_back(At(10.0f * i, 0, 100 + i));
    SetInstances(*painter, list);
  }
  std::vector<int> Randoms() const { return RandomsOf(Instances(*painter)); }

  // Undo, redo and undo again, checking the array against the states before and after.
  void ExpectUndoRedo(const std::vector<PaintedInstance>& before, const std::vector<PaintedInstance>& after,
                      const std::string& name) {
    // The edit must already be committed when this is called. The ASSERTs leave only this helper,
    // not the calling test, but they keep Undo from running on a state that was never reached or
    // on an empty undo list.
    ASSERT_TRUE(SameRecords(Instances(*painter), after)) << name;
    ASSERT_GE(theHold.UndoCount(), 1) << name;
    EXPECT_EQ(Utf8String(theHold.UndoName(0)), name);
    theHold.Undo();
    EXPECT_TRUE(SameRecords(Instances(*painter), before)) << name << ": undo";
    theHold.Redo();
    EXPECT_TRUE(SameRecords(Instances(*painter), after)) << name << ": redo";
    // The second undo shows that a redo leaves the record able to restore again. It also ends the
    // helper with the step undone, so the array equals `before` and a caller may still redo.
    theHold.Undo();
    EXPECT_TRUE(SameRecords(Instances(*painter), before)) << name << ": undo again";
  }

  VerrandorPainter* painter = nullptr;
  INode* node = nullptr;
};

TEST_F(ObjectModifiersTest, EraseStrokesStoreEachInstanceOnceAndUndoPutsThemBackInOrder) {
  const struct {
    const char* name;
    std::vector<int32_t> marks;
    std::vector<int32_t> stored;  // indices of the stored copies, in the order marked
  } cases[] = {
      {"7, 2, 5 and 2 again", {7, 2, 5, 2}, {7, 2, 5}},
      {"the last and the first", {9, 0, 9, 0}, {9, 0}},
      {"indices outside the array", {-1, 10, 3, 1000}, {3}},
      {"nothing", {}, {}},
      {"every instance, backwards", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    // Drops the steps of the previous case, which refer to an array that Row is about to replace,
    // and makes the undo count and name checked later belong to this case.
    theHold.ResetAll();
    Row(10);
    painter->instances[2].selected = 1;  // flags come back as they were copied
    painter->instances[5].hidden = 1;
    // Taken after the flags are set, so that the undo has to bring back selected and hidden as
    // well as transforms and order.
    const std::vector<PaintedInstance> flagged = Instances(*painter);

    auto* record = new EraseModifier(painter);
    // CommitPendingModifier takes no record; it works on this shared pointer, so the record must
    // be assigned before the commit. Once it is pending, the test never deletes it: a commit hands
    // it to the undo system and a discard drops it.
    pendingModifier = record;
    for (int32_t index : c.marks) record->MarkErased(index);
    std::vector<int32_t> stored;
    for (const RemovedInstance& item : record->Removed()) stored.push_back(item.index);
    EXPECT_EQ(stored, c.stored) << c.name;

    // The survivors keep their relative order. Marks 7, 2, 5 and 2 again leave 0, 1, 3, 4, 6, 8
    // and 9.
    std::vector<PaintedInstance> after;
    for (int32_t i = 0; i < 10; ++i)
      if (std::find(c.stored.begin(), c.stored.end(), i) == c.stored.end()) after.push_back(flagged[i]);
    EXPECT_EQ(painter->instanceCount, 10) << c.name << ": the array waits for the commit";
    ASSERT_TRUE(CommitPendingModifier(kErasingStepName)) << c.name;
    EXPECT_EQ(pendingModifier, nullptr);
    ExpectUndoRedo(flagged, after, "Erasing");
  }
}

// Marks are stored in the order the stroke meets them, while putting instances back at their old
// places needs ascending indices. The orders below include runs that are already sorted, fully
// reversed and interleaved, and lists too short to need any exchange.
TEST_F(ObjectModifiersTest, RemovedInstancesAreSortedByIndexWhateverTheMarkingOrder) {
  const struct {
    const char* name;
    std::vector<int32_t> order;
  } cases[] = {
      {"ascending", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"descending", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"high half first", {40, 45, 41, 44, 42, 43, 1, 3, 0, 2}},
      {"zigzag", {0, 30, 1, 29, 2, 28, 3, 27, 4, 26, 5, 25}},
      {"two", {9, 3}},
      {"one", {4}},
  };
  for (const auto& c : cases) {
    std::vector<RemovedInstance> items;
    // The index is stored twice, once as the record's random, so a sort that moved indices without
    // their records would show up below.
    for (int32_t index : c.order) items.push_back({At(0, 0, index), index});
    SortRemoved(items);
    std::vector<int32_t> sorted = c.order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> indices;
    for (const RemovedInstance& item : items) {
      indices.push_back(item.index);
      EXPECT_EQ(item.record.random, item.index) << c.name << ": the record moves with its index";
    }
    EXPECT_EQ(indices, sorted) << c.name;
  }
}

// Room for 20 items at first; the 21st grows it to 30, the 31st to 45.
void ExpectGrowth(const std::vector<int32_t>& capacities) {
  // Checked before the indexing below, which would otherwise read past a short list. Entry i is
  // the capacity after item i + 1, so entry 20 belongs to the 21st item. Each growth adds half: 20
  // + 10 = 30, then 30 + 15 = 45, which the 45th item fills exactly.
  ASSERT_EQ(capacities.size(), 45u);
  EXPECT_EQ(capacities[0], 20);
  EXPECT_EQ(capacities[19], 20);
  EXPECT_EQ(capacities[20], 30);
  EXPECT_EQ(capacities[29], 30);
  EXPECT_EQ(capacities[30], 45);
  EXPECT_EQ(capacities[44], 45);
}

TEST_F(ObjectModifiersTest, The21stAnd31stStoredItemsGrowTheArraysAndSurviveUndoAndRedo) {
  // A paint stroke of 45 instances far from each other and an erase stroke of 45 marks.
  auto* add = new AddModifier(painter);
  pendingModifier = add;
  std::vector<PaintedInstance> after;
  std::vector<int32_t> capacities;  // after each item
  for (int i = 0; i < 45; ++i) {
    // At 10 apart no box of 2 reaches its neighbour, so the collision test accepts all 45; a
    // single refusal would shift the capacities checked afterwards.
    add->AddInstance(At(10.0f * i, 50, 500 + i));
    after.push_back(At(10.0f * i, 50, 500 + i));
    capacities.push_back(add->Capacity());
  }
  ASSERT_EQ(add->Count(), 45);
  ExpectGrowth(capacities);
  ASSERT_TRUE(CommitPendingModifier(kPaintingStepName));
  ExpectUndoRedo({}, after, "Painting");

  theHold.ResetAll();
  Row(50);
  const std::vector<PaintedInstance> before = Instances(*painter);
  auto* erase = new EraseModifier(painter);
  pendingModifier = erase;
  capacities.clear();
  // Marked from 44 down to 0, so the stored copies are in reverse order and the undo has to sort
  // all 45 after two growths. Instances 45 to 49 remain.
  for (int i = 44; i >= 0; --i) {
    erase->MarkErased(i);
    capacities.push_back(erase->Capacity());
  }
  ExpectGrowth(capacities);
  ASSERT_TRUE(CommitPendingModifier(kErasingStepName));
  ExpectUndoRedo(before, std::vector<PaintedInstance>(before.begin() + 45, before.end()), "Erasing");
}

// Two boxes of 2 overlap when they are less than 2 apart along both X and Y. In the first case x =
// 1 hits the box at 0, x = 5 is free, and (5.5, 1) hits the one at 5, so 1 and 3 remain. A refused
// candidate must not block later ones.
TEST_F(ObjectModifiersTest, PaintCandidatesCollideWithInstancesPresentAtTheStartAndWithThoseAcceptedBefore) {
  const struct {
    const char* name;
    std::vector<PaintedInstance> existing;
    std::vector<PaintedInstance> candidates;
    std::vector<int> accepted;  // randoms of the accepted candidates
    // Whether the record is expected to build an octree of the existing instances: not when there
    // are none, nor when none of them names a slot.
    bool octree;
  } cases[] = {
      {"no instances: candidates against each other", {}, {At(0, 0, 1), At(1, 0, 2), At(5, 0, 3), At(5.5f, 1, 4)}, {1, 3}, false},
      {"on an existing instance", {At(0), At(20)}, {At(0.5f, 0, 1), At(10, 0, 2), At(19, 1, 3), At(40, 0, 4)}, {2, 4}, true},
      {"an existing instance without a slot collides with nothing",
       {At(0, 0, 0, 250), At(10, 0, 0, -3)}, {At(0, 0, 1), At(10, 0, 2)}, {1, 2}, false},
      {"a candidate without a slot collides with nothing",
       {At(0)}, {At(0, 0, 1, 200), At(0, 0, 2, -1), At(0, 0, 3, 0)}, {1, 2}, true},
      {"an empty slot's set collides with nothing", {At(0)}, {At(0, 0, 1, 5), At(0, 0, 2, 5)}, {1, 2}, true},
  };
  for (const auto& c : cases) {
    theHold.ResetAll();
    SetInstances(*painter, c.existing);
    if (!c.existing.empty()) painter->instances[0].hidden = 1;  // hidden ones collide too
    const std::vector<PaintedInstance> before = Instances(*painter);
    // Made after the existing instances are in place and hidden, because the constructor gathers
    // them: the octree is checked before the first candidate is added.
    auto* record = new AddModifier(painter);
    pendingModifier = record;
    EXPECT_EQ(record->HasExistingOctree(), c.octree) << c.name;
    for (const PaintedInstance& candidate : c.candidates) record->AddInstance(candidate);
    EXPECT_EQ(RandomsOf({record->Added().begin(), record->Added().end()}), c.accepted) << c.name;

    // The expected array is the old one with the accepted candidates appended in the order they
    // were accepted; existing instances keep their indices.
    std::vector<PaintedInstance> after = before;
    after.insert(after.end(), record->Added().begin(), record->Added().end());
    ASSERT_TRUE(CommitPendingModifier(kPaintingStepName));
    EXPECT_FALSE(record->HasExistingOctree()) << c.name << ": the first apply releases the octree";
    ExpectUndoRedo(before, after, "Painting");
    // Asked again after undo and redo: a redo puts back the stored instances and does not build
    // the octree anew.
    EXPECT_FALSE(record->HasExistingOctree()) << c.name;
  }
}

TEST_F(ObjectModifiersTest, AStrokeThatAcceptedNothingUndoesAndRedoesToTheSameArray) {
  Row(3);
  const std::vector<PaintedInstance> before = Instances(*painter);
  auto* record = new AddModifier(painter);
  pendingModifier = record;
  // Instance 1 is at (10, 0), so an offset of 0.5 along Y leaves the boxes overlapping.
  record->AddInstance(At(10, 0.5f, 7));  // on instance 1
  EXPECT_EQ(record->Count(), 0);
  // An empty stroke is still filed as a step, so undo and redo have to cope with a count of 0.
  ASSERT_TRUE(CommitPendingModifier(kPaintingStepName));
  ExpectUndoRedo(before, before, "Painting");
  // ExpectUndoRedo ended with the step undone, so there is one to redo here.
  theHold.Redo();
  EXPECT_TRUE(SameRecords(Instances(*painter), before));
}

TEST_F(ObjectModifiersTest, ThePendingBoxHoldsThePositionsTheInstancesWillHave) {
  Row(2);
  painter->instances[1].hidden = 1;
  const Matrix3 lift = TransMatrix(Point3(0, 0, 100));

  auto* add = new AddModifier(painter);
  pendingModifier = add;
  add->AddInstance(At(-30, 40));
  Box3 box;
  add->GetPendingBox(lift, box);
  // The positions after the stroke are (0, 0), (10, 0) and (-30, 40), lifted by 100. The box holds
  // the positions alone, not the extent of the source: with the 2-wide box included, X would begin
  // at -31.
  EXPECT_EQ(box.pmin, Point3(-30, 0, 100));
  EXPECT_EQ(box.pmax, Point3(10, 40, 100)) << "hidden ones included";
  DiscardPendingModifier();

  auto* erase = new EraseModifier(painter);
  pendingModifier = erase;
  erase->MarkErased(0);
  std::vector<PendingEntry> entries;
  erase->PendingInstances(entries);
  ASSERT_EQ(entries.size(), 1u);
  // The entry points into the painter's array rather than to a copy, so it is good only while that
  // array is not replaced. The marked instance 0 is already left out although the array still
  // holds it.
  EXPECT_EQ(entries[0].instance, &painter->instances[1]);
  // Emptied before it is used again, so that nothing of the first edit's box can be left in the
  // second result.
  box.Init();
  erase->GetPendingBox(Matrix3(), box);
  EXPECT_EQ(box.pmin, Point3(10, 0, 0));
  EXPECT_EQ(box.pmax, Point3(10, 0, 0));
}

TEST_F(ObjectModifiersTest, CopiesAreAppendedSelectedAndUndoReselectsTheCopiedInstances) {
  Row(5);
  for (int i : {1, 3, 4}) painter->instances[i].selected = 1;
  painter->instances[3].hidden = 1;
  const std::vector<PaintedInstance> before = Instances(*painter);
  // The constructor collects the selected indices, so the selection must be complete before this
  // line.
  auto* record = new CopyModifier(painter);
  EXPECT_EQ(record->Indices(), (std::vector<int32_t>{1, 3, 4})) << "hidden ones included";
  ASSERT_TRUE(FileImmediateModifier(record, kCopyStepName));
  EXPECT_EQ(pendingModifier, nullptr) << "never pending";

  // The copies are taken from `before`, where their originals are still selected, and only then
  // are the originals deselected. Copies of 1, 3 and 4 land at 5, 6 and 7, so index 6 is the copy
  // of the hidden instance 3.
  std::vector<PaintedInstance> after = before;
  for (int i : {1, 3, 4}) after.push_back(before[i]);
  for (int i : {1, 3, 4}) after[i].selected = 0;
  ASSERT_EQ(painter->instanceCount, 8);
  EXPECT_EQ(painter->instances[6].hidden, 1) << "the copy of a hidden instance is hidden";
  EXPECT_EQ(painter->instances[7].selected, 1) << "the copies are selected";
  ExpectUndoRedo(before, after, "Copy");
}

TEST_F(ObjectModifiersTest, DeleteFilesAStepThatLeavesHiddenSelectedInstancesInPlace) {
  Row(4);
  for (int i : {0, 2, 3}) painter->instances[i].selected = 1;
  painter->instances[2].hidden = 1;
  const std::vector<PaintedInstance> before = Instances(*painter);
  // Of the selected 0, 2 and 3, instance 2 is hidden and stays, so 1 and 2 are left in their old
  // order.
  ASSERT_TRUE(FileImmediateModifier(new DeleteModifier(painter), kDeleteStepName));
  ExpectUndoRedo(before, {before[1], before[2]}, "Delete");
}

TEST_F(ObjectModifiersTest, ATransformMovesEachInstanceAboutItsOwnAxisFromItsStartTransform) {
  // Instance 0 at (10, 0, 0) turns about its own position; instance 2 at (20, 0, 0) about an
  // axis turned a quarter about Z and placed at (20, 5, 0); instance 1 is not selected and
  // instance 3 is hidden.
  Row(4);
  for (int i : {0, 2, 3}) painter->instances[i].selected = 1;
  // Moved away from the origin, where a turn about its own position and one about the world origin
  // would give the same result.
  painter->instances[0].tm = TransMatrix(Point3(10, 0, 0));
  painter->instances[3].hidden = 1;
  const float quarter = std::numbers::pi_v<float> / 2;
  const Matrix3 axes[] = {TransMatrix(Point3(10, 0, 0)), Matrix3(), RotateZMatrix(quarter) * TransMatrix(Point3(20, 5, 0)),
                          Matrix3()};
  std::vector<INode*> asked;
  // The axes are looked up by instance index, so those of 1 and 3 are fillers. The callback holds
  // references to `asked` and `axes`, which must be alive during each TransformPending call.
  host_testing::SetTransformAxisAnswer([&](INode* on, int index) {
    asked.push_back(on);
    return axes[index];
  });
  GetCOREInterface()->SelectNode(node);
  const std::vector<PaintedInstance> before = Instances(*painter);

  auto* record = new MoveModifier(painter);
  pendingModifier = record;
  ASSERT_EQ(record->Items().size(), 2u);
  record->TransformPending(GetCOREInterface(), TransMatrix(Point3(0, 0, 7)));
  // Each call starts from the transforms stored at the beginning. If the second were added to the
  // first, instance 0 would end at z = 7 instead of 0.
  record->TransformPending(GetCOREInterface(), RotateZMatrix(quarter));  // replaces the first
  // Two moved instances times two calls make four questions: the axis is asked for anew for each
  // instance in each call.
  EXPECT_EQ(asked, (std::vector<INode*>(4, node))) << "the first node of the edit";
  EXPECT_EQ(painter->instanceCount, 4);
  EXPECT_TRUE(SameRecords(Instances(*painter), before)) << "the array waits for the commit";

  std::vector<PendingEntry> entries;
  record->PendingInstances(entries);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(Near(entries[0].tm, RotateZMatrix(quarter) * TransMatrix(Point3(10, 0, 0)))) << "turned in place";
  // Instances that do not move are compared exactly; the turned ones go through sines and cosines
  // and are compared with a tolerance.
  EXPECT_EQ(entries[1].tm, before[1].tm);
  // (20, 0, 0) is 5 below the axis origin (20, 5, 0): a quarter turn about it puts it at (25, 5, 0).
  EXPECT_TRUE(Near(entries[2].tm, RotateZMatrix(quarter) * TransMatrix(Point3(25, 5, 0))));
  EXPECT_EQ(entries[3].tm, before[3].tm) << "hidden ones stay";

  std::vector<PaintedInstance> after = before;
  // The expected transforms are the pending ones themselves, so the commit has to write, byte for
  // byte, what the pending edit showed.
  for (int i = 0; i < 4; ++i) after[i].tm = entries[i].tm;
  ASSERT_TRUE(CommitPendingModifier(kTransformStepName));
  ExpectUndoRedo(before, after, "Transform");
}

TEST_F(ObjectModifiersTest, OnlyTheOwningPainterSeesThePendingEditAndItsDestructionDiscardsIt) {
  // This painter is made without a node, so no node deletion would destroy it; DeleteThis below
  // does.
  auto* other = new VerrandorPainter();
  pendingModifier = new AddModifier(painter);
  EXPECT_EQ(painter->PendingEdit(), pendingModifier);
  EXPECT_EQ(other->PendingEdit(), nullptr);
  other->DiscardPendingEdit();
  EXPECT_NE(pendingModifier, nullptr) << "another painter's edit stays";

  other->DeleteThis();
  EXPECT_NE(pendingModifier, nullptr);
  // Gives the edit an instance, so that there is something to lose when its painter goes.
  pendingModifier->AddInstance(At(0, 0, 1));
  GetCOREInterface()->DeleteNode(node);  // destroys the painter
  // The record points at its painter, so it must not outlast it. TearDown then calls
  // DiscardPendingModifier with nothing pending, which has to be harmless.
  EXPECT_EQ(pendingModifier, nullptr) << "discarded, never applied";
  EXPECT_EQ(theHold.UndoCount(), 0) << "nothing filed";
}

}  // namespace
}  // namespace verrandor
