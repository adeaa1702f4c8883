// The paint object's source and surface tables: each edit one named undo step that Undo takes
// back, adds into the lowest free entries, refusals that leave everything unchanged.
#include <gtest/gtest.h>

#include <functional>

#include "host/hold.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::List;
using painter_test::PainterTest;

// Each test starts with a painter held by a scene node and six boxes that are separate nodes, so
// the pointer found in an entry tells which add wrote it. Tests prepare and read the tables
// through block, the painter's own parameter block, and make the edits under test through the
// painter's methods.
class PainterTableTest : public PainterTest {
 protected:
  void SetUp() override {
    // The base SetUp registers the class descriptors with the host, so it runs before MakePainter.
    PainterTest::SetUp();
    painter = MakePainter();
    block = painter->pblock;
    for (INode*& node : nodes) node = MakeBox();
  }
  INode* Entry(ParamID table, int i) const { return block->GetINode(table, 0, i); }
  // Counts over the whole table, so a node written to an unexpected entry shows up too.
  int Used(ParamID table) const {
    int used = 0;
    for (int i = 0; i < kPainterTableSize; ++i) used += Entry(table, i) != nullptr;
    return used;
  }
  // Writes through the block and not through AddObject, so the setup doesn't depend on the code
  // under test. The same box goes into entries 0 to count - 1.
  void Fill(ParamID table, int count) {
    for (int i = 0; i < count; ++i) block->SetValue(table, 0, nodes[0], i);
  }
  // Index 0 is the newest step. The placeholder avoids asking an empty stack for a name.
  static std::string LastStep() { return theHold.UndoCount() > 0 ? Utf8String(theHold.UndoName(0)) : "(none)"; }

  VerrandorPainter* painter = nullptr;
  IParamBlock2* block = nullptr;
  INode* nodes[6] = {};
};

TEST_F(PainterTableTest, AddsFillTheLowestFreeEntriesWithFullWeightAsOneStep) {
  // Filling entries 0 and 2 leaves a gap at entry 1.
  block->SetValue(kPainterObjects, 0, nodes[0], 0);
  block->SetValue(kPainterObjects, 0, nodes[1], 2);
  // The empty entry gets a weight of 5 so that the add has something to overwrite with 100, and
  // the undo at the end has a value other than a default to bring back.
  block->SetValue(kPainterObjectPercent, 0, 5.0f, 1);

  EXPECT_EQ(painter->AddObject(nodes[2]), TRUE);
  EXPECT_EQ(Entry(kPainterObjects, 1), nodes[2]) << "the gap first";
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 1), 100.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterCollisionRate, 0, 1), 100.0f);
  EXPECT_EQ(LastStep(), "Add Object");

  // Entries 0 to 2 are now taken, so the pair lands in 3 and 4.
  EXPECT_EQ(painter->AddObjects({nodes[3], nodes[4]}), TRUE);
  EXPECT_EQ(Entry(kPainterObjects, 3), nodes[3]);
  EXPECT_EQ(Entry(kPainterObjects, 4), nodes[4]);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterCollisionRate, 0, 4), 100.0f);
  EXPECT_EQ(LastStep(), "Add Objects");

  EXPECT_EQ(painter->AddSurface(nodes[5]), TRUE);
  EXPECT_EQ(Entry(kPainterSurfaces, 0), nodes[5]);
  EXPECT_EQ(LastStep(), "Add Object");
  EXPECT_EQ(painter->AddSurfaces({nodes[0], nodes[1]}), TRUE);
  EXPECT_EQ(Entry(kPainterSurfaces, 2), nodes[1]);
  EXPECT_EQ(LastStep(), "Add Objects");

  const int steps = theHold.UndoCount();
  // Undo runs newest first: these three calls take back AddSurfaces, AddSurface and AddObjects.
  // The single AddObject stays until the fourth call.
  theHold.Undo();
  theHold.Undo();
  theHold.Undo();
  EXPECT_EQ(Used(kPainterSurfaces), 0);
  EXPECT_EQ(Entry(kPainterObjects, 3), nullptr);
  theHold.Undo();
  EXPECT_EQ(Entry(kPainterObjects, 1), nullptr);
  // The node and its weight come back with the same Undo, so both were written inside one step.
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 1), 5.0f);
  EXPECT_EQ(theHold.UndoCount(), steps - 4);
}

TEST_F(PainterTableTest, RefusedAddsLeaveTheTablesAndTheUndoStackUnchanged) {
  // Multi-node adds are all or nothing: 5 nodes with 197 of 200 entries filled would need 202, so
  // not even the 3 that fit are added.
  const struct {
    const char* name;
    ParamID table;
    int filled;
    std::function<BOOL(VerrandorPainter&, INode* const*)> add;
  } cases[] = {
      {"the 201st AddObject", kPainterObjects, 200, [](VerrandorPainter& p, INode* const* n) { return p.AddObject(n[1]); }},
      {"AddObjects of 5 with 3 free", kPainterObjects, 197,
       [](VerrandorPainter& p, INode* const* n) { return p.AddObjects({n[1], n[2], n[3], n[4], n[5]}); }},
      {"AddObjects of none", kPainterObjects, 0, [](VerrandorPainter& p, INode* const*) { return p.AddObjects({}); }},
      {"AddObject of no node", kPainterObjects, 0, [](VerrandorPainter& p, INode* const*) { return p.AddObject(nullptr); }},
      {"a full surface table", kPainterSurfaces, 200, [](VerrandorPainter& p, INode* const* n) { return p.AddSurface(n[1]); }},
      {"AddSurfaces of 2 with 1 free", kPainterSurfaces, 199,
       [](VerrandorPainter& p, INode* const* n) { return p.AddSurfaces({n[1], n[2]}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    painter->pblock->ResetAll();
    Fill(c.table, c.filled);
    // The stack is cleared after the table is filled, so the count checked below can only come
    // from the add.
    theHold.ResetAll();
    EXPECT_EQ(c.add(*painter, nodes), FALSE);
    EXPECT_EQ(Used(c.table), c.filled);
    // ASSERT stops at the first wrong entry instead of reporting up to 200 of them.
    for (int i = c.filled; i < kPainterTableSize; ++i) ASSERT_EQ(Entry(c.table, i), nullptr) << i;
    // An untouched entry has a weight of 1 after the reset, while a successful add writes 100.
    EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 199), 1.0f);
    EXPECT_EQ(theHold.UndoCount(), 0) << "no step stays";
  }
}

TEST_F(PainterTableTest, TheOwnNodeIsRefusedAsASource) {
  INode* own = nullptr;
  // MakePainter hands back the node that holds this painter. As a source, that node would be
  // referenced by the very object it references.
  VerrandorPainter* other = MakePainter(&own);
  EXPECT_EQ(other->AddObject(own), FALSE) << "a reference loop";
  EXPECT_EQ(other->pblock->GetINode(kPainterObjects, 0, 0), nullptr);
  EXPECT_EQ(theHold.UndoCount(), 0);
}

TEST_F(PainterTableTest, SelectedRowsAreDeletedAndReweightedAsOneStepEach) {
  for (int i = 0; i < 3; ++i) painter->AddObject(nodes[i]);
  painter->AddSurfaces({nodes[3], nodes[4]});
  // Each pair is a table entry and its selected flag. This list is kept in a variable because the
  // delete below uses the same rows; the lists built inside a call live until that statement ends.
  const auto rows0and2 = List({{0, true}, {1, false}, {2, true}});

  painter->SetObjectProbability(25.0f, rows0and2.get());
  EXPECT_EQ(LastStep(), "Edit Objects");
  painter->SetObjectCollisionRate(60.0f, List({{0, false}, {1, true}, {2, false}}).get());
  EXPECT_EQ(LastStep(), "Edit Objects");
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 0), 25.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 1), 100.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 2), 25.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterCollisionRate, 0, 1), 60.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterCollisionRate, 0, 0), 100.0f) << "kept apart from the probability";

  painter->DeleteObjects(rows0and2.get());
  EXPECT_EQ(LastStep(), "Delete Objects");
  EXPECT_EQ(Entry(kPainterObjects, 0), nullptr);
  EXPECT_EQ(Entry(kPainterObjects, 1), nodes[1]);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 0), 25.0f) << "a cleared entry keeps its weight";
  // The counter has to be back at zero when DeleteObjects returns.
  EXPECT_EQ(painter->suspendNotify, 0);
  painter->DeleteSurfaces(List({{0, false}, {1, true}}).get());
  EXPECT_EQ(Entry(kPainterSurfaces, 0), nodes[3]);
  EXPECT_EQ(Entry(kPainterSurfaces, 1), nullptr);

  // The delete left entries 0 and 2 free, and the lower one is taken.
  painter->AddObject(nodes[5]);
  EXPECT_EQ(Entry(kPainterObjects, 0), nodes[5]) << "the next add fills entry 0";

  // Baseline for the calls below: an empty list and a null list both leave the count alone,
  // whereas a list with rows opens a step even if no row is selected.
  const int steps = theHold.UndoCount();
  painter->DeleteObjects(List({}).get());
  painter->SetObjectProbability(3.0f, List({}).get());
  painter->SetObjectProbability(3.0f, nullptr);
  EXPECT_EQ(theHold.UndoCount(), steps) << "a list without rows records nothing";
  painter->SetObjectProbability(3.0f, List({{0, false}, {1, false}, {2, false}}).get());
  EXPECT_EQ(theHold.UndoCount(), steps + 1) << "rows but none selected: an empty step";
  // -1 and 200 lie just outside the valid entries 0 to 199, so entry 199 is the nearest one a
  // missing range check could disturb.
  painter->SetObjectProbability(3.0f, List({{-1, true}, {200, true}}).get());
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 199), 1.0f) << "rows naming no entry are passed over";
}

}  // namespace
}  // namespace verrandor
