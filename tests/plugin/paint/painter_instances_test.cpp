// The painted instances: selection by list, hiding, the undoable delete, and the records the
// renderers get (AppendScatterProxies) with what each takes from its slot.
#include <gtest/gtest.h>

#include <vector>

#include "host/hold.h"
#include "paint/object_modifier.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::List;
using painter_test::Near;
using painter_test::PainterTest;

// A painter with sources in entries 0 and 1, and five instances: sources 0, 1, 0, 1, 7 (7 has
// no node); instance i has random 100 + i.
class PainterInstancesTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    painter = MakePainter();
    // The scale, the node position and the object offset are all different from identity, so a
    // record built from the wrong mix of them shows. The position 50 must not reach the painted
    // instances, while the offset 1 must arrive scaled.
    stone = MakeBox(2, 2, 2, ScaleMatrix(Point3(3, 3, 3)) * TransMatrix(Point3(50, 0, 0)));
    stone->SetObjOffsetTM(TransMatrix(Point3(0, 0, 1)));
    crate = MakeBox();
    SetSources(*painter, {{0, stone}, {1, crate}});
    // Source 7 gets an instance but no entry in SetSources, so instance 4 stands for one that
    // exists in the array yet can't be drawn.
    const int sources[] = {0, 1, 0, 1, 7};
    std::vector<PaintedInstance> list;
    for (int i = 0; i < 5; ++i)
      list.push_back(Instance(sources[i], RotateZMatrix(0.1f * i) * TransMatrix(Point3(10.0f * i, 0, 0)), 100 + i));
    SetInstances(*painter, list);
  }
  // Takes a pointer to member so that one helper reads both `selected` and `hidden`. The bytes are
  // widened to int, which lets a failed comparison print numbers instead of characters.
  std::vector<int> Flags(uint8_t PaintedInstance::*flag) const {
    std::vector<int> flags;
    for (int32_t i = 0; i < painter->instanceCount; ++i) flags.push_back(painter->instances[i].*flag);
    return flags;
  }
  // The random values serve as identities: they are distinct and follow the starting order, so the
  // list shows both which instances survive and whether their order is kept.
  std::vector<int> Randoms() const {
    std::vector<int> randoms;
    for (int32_t i = 0; i < painter->instanceCount; ++i) randoms.push_back(painter->instances[i].random);
    return randoms;
  }
  // Replaces the selection by clearing every flag first, and writes the flags directly without
  // going through the painter. The indices aren't checked, so they must be below the current
  // instanceCount.
  void Select(std::initializer_list<int> indices) {
    for (int32_t i = 0; i < painter->instanceCount; ++i) painter->instances[i].selected = 0;
    for (int i : indices) painter->instances[i].selected = 1;
  }

  VerrandorPainter* painter = nullptr;
  INode* stone = nullptr;
  INode* crate = nullptr;
};

TEST_F(PainterInstancesTest, SelectByListSelectsTheInstancesOfTheSelectedRows) {
  const struct {
    const char* name;
    std::unique_ptr<PainterListBox> list;
    std::vector<int> selected;
  } cases[] = {
      {"row of entry 1", List({{0, false}, {1, true}}), {0, 1, 0, 1, 0}},
      {"rows of entries 0 and 1", List({{0, true}, {1, true}}), {1, 1, 1, 1, 0}},
      {"no row selected: every instance", List({{0, false}, {1, false}}), {1, 1, 1, 1, 1}},
      {"an empty list: every instance", List({}), {1, 1, 1, 1, 1}},
      {"a row naming no entry", List({{0, false}, {300, true}}), {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Each case starts with only instance 4 selected. Its source 7 matches no row, so a 0 in the
    // last place proves that the old selection is replaced, not added to.
    Select({4});
    painter->SelectByList(c.list.get());
    EXPECT_EQ(Flags(&PaintedInstance::selected), c.selected) << c.name;
  }
  EXPECT_EQ(theHold.UndoCount(), 0) << "not undoable";
}

// The argument is the value of the `selected` flag to hide, and hiding only adds. With 4 hidden
// beforehand, hiding the selected 0 and 1 gives 1, 1, 0, 0, 1. Hiding the unselected with only 0
// selected then adds 2 and 3, and 0 stays hidden although it is selected.
TEST_F(PainterInstancesTest, HidingFollowsTheSelectionAndHiddenOnesStayHidden) {
  Select({0, 1});
  painter->instances[4].hidden = 1;
  painter->HideInstances(1);
  EXPECT_EQ(Flags(&PaintedInstance::hidden), (std::vector<int>{1, 1, 0, 0, 1})) << "Hide Selected";
  Select({0});
  painter->HideInstances(0);
  EXPECT_EQ(Flags(&PaintedInstance::hidden), (std::vector<int>{1, 1, 1, 1, 1})) << "Hide Unselected";
  painter->UnhideAllInstances();
  EXPECT_EQ(Flags(&PaintedInstance::hidden), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(theHold.UndoCount(), 0);
}

TEST_F(PainterInstancesTest, DeleteRemovesTheSelectedVisibleInstancesAsAnUndoableStep) {
  Select({0, 2, 3});
  // Instance 2 is both selected and hidden, so of 0, 2 and 3 only 0 and 3 may go, which leaves
  // randoms 101, 102 and 104.
  painter->instances[2].hidden = 1;
  const std::vector<PaintedInstance> before = Instances(*painter);
  painter->DeleteSelectedInstances();
  EXPECT_EQ(Randoms(), (std::vector<int>{101, 102, 104})) << "hidden ones stay, order kept";
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Delete");

  theHold.Undo();
  ASSERT_EQ(painter->instanceCount, 5);
  EXPECT_EQ(Randoms(), (std::vector<int>{100, 101, 102, 103, 104})) << "back in their places";
  // The selection comes back with the instances: 0 and 3 return selected, and 2 never lost its
  // flag.
  EXPECT_EQ(Flags(&PaintedInstance::selected), (std::vector<int>{1, 0, 1, 1, 0}));
  theHold.Redo();
  EXPECT_EQ(Randoms(), (std::vector<int>{101, 102, 104}));
  // Leaves all five instances in place and the undo stack empty, so the count of 1 below belongs
  // to the next Delete alone.
  theHold.Undo();

  Select({});
  painter->DeleteSelectedInstances();
  EXPECT_EQ(painter->instanceCount, 5);
  ASSERT_EQ(theHold.UndoCount(), 1) << "a Delete of nothing still records its step";
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Delete");

  // `pending` lives on the stack and pendingModifier is a global, so the pointer has to be cleared
  // again before this scope ends. Instance 0 is selected and visible, so only the pending edit can
  // keep the count at 5.
  DeleteModifier pending(painter);
  pendingModifier = &pending;
  Select({0});
  painter->DeleteSelectedInstances();
  pendingModifier = nullptr;
  EXPECT_EQ(painter->instanceCount, 5) << "nothing while an edit is pending";
  EXPECT_EQ(theHold.UndoCount(), 1);
}

TEST_F(PainterInstancesTest, TheDeleteRecordPutsBackRemovedInstancesWhereTheyWere) {
  Select({0, 4});
  // Constructing the record already captures the selected instances, before Apply takes anything
  // out of the array. The stored index is the place in the full array: the second entry says 4,
  // not the 3 it would be once instance 0 is gone.
  DeleteModifier record(painter);
  ASSERT_EQ(record.Removed().size(), 2u);
  EXPECT_EQ(record.Removed()[1].index, 4);
  record.Apply();
  record.Apply();  // a second Apply changes nothing
  EXPECT_EQ(Randoms(), (std::vector<int>{101, 102, 103}));
  record.Revert();
  // Revert is repeated for the same reason as Apply: a second call must not insert the two
  // instances again, which would give seven.
  record.Revert();
  EXPECT_EQ(Randoms(), (std::vector<int>{100, 101, 102, 103, 104}));
}

TEST_F(PainterInstancesTest, RendererRecordsSkipHiddenAndNodelessInstancesAndCarryTheFullTransform) {
  painter->instances[1].hidden = 1;
  painter->instances[2].selected = 1;  // selection plays no part
  painter->pblock->SetValue(kPainterAnimationSamples, 0, 4);
  // Five instances less the hidden 1 and less 4, whose source has no node, leave 0, 2 and 3.
  ASSERT_EQ(painter->CountRenderableInstances(), 3);

  std::vector<ScatterProxy> records(6);
  // The counter comes in as the first free index and goes out one past the last record written.
  // Here 2 becomes 5, and the sixth place stays unused.
  int counter = 2;  // after two records of scatter objects
  painter->AppendScatterProxies(records, counter);
  EXPECT_EQ(counter, 5);
  const struct {
    int record, instance;
    INode* node;
  } expected[] = {{2, 0, stone}, {3, 2, stone}, {4, 3, crate}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.instance);
    const ScatterProxy& record = records[static_cast<size_t>(e.record)];
    const PainterSourceSlot& slot = painter->sourceSlots[e.node == stone ? 0 : 1];
    EXPECT_EQ(record.node, e.node);
    EXPECT_EQ(record.object, e.node->GetObjectRef());
    // Skipped instances don't renumber the rest: record 3 carries seed 2, because hidden instance
    // 1 still counts in the array.
    EXPECT_EQ(record.seed, e.instance) << "the index in the array, not the instance's random";
    EXPECT_EQ(record.animSample, 0);
    EXPECT_EQ(record.instanceColor[0], 0.5f);
    EXPECT_EQ(record.instanceColor[1], 0.5f);
    EXPECT_EQ(record.instanceColor[2], 0.5f);
    EXPECT_EQ(record.anim, &painter->animSettings);
    // The slot's offset comes first in the product, so it acts in the source's own space before
    // the instance's transform places the result in the scene.
    EXPECT_TRUE(Near(record.tm, slot.offsetTm * painter->instances[e.instance].tm));
  }
  // The node's scale of 3 is kept and its position 50 is dropped. The object offset of 1 in z is
  // applied before the scale and so becomes 3.
  EXPECT_TRUE(Near(painter->sourceSlots[0].offsetTm, ScaleMatrix(Point3(3, 3, 3)) * TransMatrix(Point3(0, 0, 3))));
  EXPECT_EQ(painter->animSettings.samples, 4) << "the settings are read first";

  // One free place is left for three renderable instances, so the counter may only go from 1 to 2.
  std::vector<ScatterProxy> small(2);
  counter = 1;
  painter->AppendScatterProxies(small, counter);
  EXPECT_EQ(counter, 2) << "never past the end of the array";
}

TEST_F(PainterInstancesTest, DeletingASourceKeepsItsInstancesUnrenderedUntilANodeIsBack) {
  // Emptying entry 0 leaves its instances 0 and 2 in the array but not renderable. Together with 4
  // that takes three from five, so 2 remain.
  painter->pblock->SetValue(kPainterObjects, 0, static_cast<INode*>(nullptr), 0);
  Interval valid = FOREVER;
  painter->RebuildSourceSlots(0, valid);
  EXPECT_EQ(painter->instanceCount, 5);
  EXPECT_EQ(painter->CountRenderableInstances(), 2);
  // Instances refer to an entry, not to a node, so the crate may stand in for the stone. Instances
  // 0 and 2 become renderable again, and only 4 is left out.
  painter->pblock->SetValue(kPainterObjects, 0, crate, 0);
  painter->RebuildSourceSlots(0, valid);
  EXPECT_EQ(painter->CountRenderableInstances(), 4);
}

// A pending edit that records the transforms it is handed.
class RecordingModifier : public ObjectModifier {
 public:
  using ObjectModifier::ObjectModifier;
  // Apply and Revert do nothing, so the array can't change through this edit and the test sees
  // only what TransformPending is handed.
  void Apply() override {}
  void Revert() override {}
  void TransformPending(IObjParam* ip, const Matrix3& transform) override {
    interfaces.push_back(ip);
    transforms.push_back(transform);
  }
  std::vector<IObjParam*> interfaces;
  std::vector<Matrix3> transforms;
};

TEST_F(PainterInstancesTest, TransformsGoToThePendingEditWithTheEditingInterface) {
  const Matrix3 move = TransMatrix(Point3(1, 2, 3));
  // Nothing is recorded for this call: the final size of 2 counts only the two calls made while
  // the edit is pending.
  painter->TransformSelectedInstances(move);  // nothing pending: nothing happens
  RecordingModifier pending(painter);
  pendingModifier = &pending;
  painter->TransformSelectedInstances(move);
  painter->BeginEditParams(GetCOREInterface(), 0, nullptr);
  // Read after BeginEditParams, so redraws caused by opening the rollouts don't count towards the
  // one expected from the transform.
  const int redraws = GetCOREInterface()->RedrawCount();
  painter->TransformSelectedInstances(RotateZMatrix(1.0f));
  EXPECT_EQ(GetCOREInterface()->RedrawCount(), redraws + 1) << "the views follow while edited";
  painter->EndEditParams(GetCOREInterface(), 0, nullptr);
  pendingModifier = nullptr;
  ASSERT_EQ(pending.transforms.size(), 2u);
  // The first call came before BeginEditParams and so carries a null interface, which an edit has
  // to accept. The second carries the one given to BeginEditParams.
  EXPECT_EQ(pending.interfaces, (std::vector<IObjParam*>{nullptr, GetCOREInterface()}));
  EXPECT_EQ(pending.transforms[0], move);
  EXPECT_EQ(Randoms(), (std::vector<int>{100, 101, 102, 103, 104})) << "the array waits for the edit's end";
}

}  // namespace
}  // namespace verrandor
