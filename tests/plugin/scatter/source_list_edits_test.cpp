// The scatter object's edits of its source table: where they write, their undo steps and
// what they refuse.
#include <functional>

#include "host/host_maps.h"
#include "host/shape_object.h"
#include "host/texmap.h"
#include "plugin/lists/source_list_support.h"
#include "scatter/verrandor_base_dlg_proc.h"

namespace verrandor {
namespace {

// These tests call the scatter object's edits of its source table directly and check the outcome
// in two places: the text that Table() makes of the parameter block, and the undo steps in
// theHold. Sources() fills the table first, SelectRows() then refills the list from it and marks
// rows, and the edit gets that list by pointer. A selection is given in list rows, while Table()
// and Entries() speak of table entries, and the two differ as soon as the table has a gap. Tests
// that count undo steps call theHold.ResetAll() beforehand, so that earlier steps don't add to the
// count.
class SourceListEdits : public SourceListTest {
 protected:
  // The list of the table as it stands, with the given rows selected.
  void SelectRows(std::vector<int> rows) {
    // The refill has to come first: the indices below are positions in the filled list, not entry
    // numbers. With entries 0 and 2 in use, row 1 is entry 2. There is no range check, so each
    // index must be below the number of used entries.
    list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
    list.ClearSelection();
    for (int r : rows) list.rows[r].selected = 1;
  }
  // Entry, percent, mask and mask on of every entry that holds a node.
  std::string Table() {
    std::string text;
    // Only entries with a node are listed, so an entry whose node was deleted vanishes from the
    // text even though its percent and mask stay in the table.
    for (int i : Entries()) {
      Texmap* mask = scatter->pblock->GetTexmap(kScatterObjectMask, 0, i);
      // The cast drops the fraction of the percent: 25.5 reads as 25. Each entry ends with "; ",
      // the last one too, so the expected strings end with a blank.
      text += std::to_string(i) + ":" + Utf8String(scatter->pblock->GetINode(kScatterObjectsNodeList, 0, i)->GetName()) + " " +
              std::to_string(static_cast<int>(scatter->pblock->GetFloat(kScatterObjectPercent, 0, i))) +
              (mask ? " mask" : "") + (scatter->pblock->GetInt(kScatterObjectMaskOn, 0, i) ? " on" : " off") + "; ";
    }
    return text;
  }
  // Belongs to no dialog, so nothing refills it when the table changes; SelectRows() has to run
  // again after each edit or undo.
  ObjectListBox list;
};

TEST_F(SourceListEdits, EachEditIsOneNamedStepThatUndoesAndRedoes) {
  // These two nodes are in the scene but not in the table; the add cases find them by name when
  // they run.
  Box("Extra");
  Box("Other");
  auto* mask = static_cast<Texmap*>(core->CreateInstance(TEXMAP_CLASS_ID, CHECKER_MAP_CLASS_ID));
  struct Case {
    const char* name;
    // Run only in the loop at the end, after the table is filled, so a case may select rows and
    // read the scene as they are then.
    std::function<BOOL()> edit;
    BOOL result;
    std::string after;
  } cases[] = {
      {"Add Object", [&] { return scatter->AddObject(core->GetINodeByName(_M("Extra"))); }, TRUE,
       "0:Source0 100 on; 1:Extra 100 on; 2:Source2 100 on; "},
      {"Add Objects",
       [&] { return scatter->AddObjects({core->GetINodeByName(_M("Extra")), core->GetINodeByName(_M("Other"))}); }, TRUE,
       "0:Source0 100 on; 1:Extra 100 on; 2:Source2 100 on; 3:Other 100 on; "},
      {"Delete Objects",
       [&] {
         SelectRows({0});
         scatter->DeleteSelectedObjects(&list);
         return TRUE;
       },
       TRUE, "2:Source2 100 on; "},
      {"Edit Objects",
       [&] {
         // Row 1 is entry 2 here, because entry 1 is empty; the expected text shows 25 there and
         // leaves entry 0 at 100.
         SelectRows({1});
         scatter->SetSelectedPercent(25.5f, &list);
         return TRUE;
       },
       TRUE, "0:Source0 100 on; 2:Source2 25 on; "},
      {"Edit Objects",
       [&] {
         SelectRows({0, 1});
         scatter->SetSelectedMask(mask, &list);
         return TRUE;
       },
       TRUE, "0:Source0 100 mask on; 2:Source2 100 mask on; "},
      {"Edit Objects",
       [&] {
         SelectRows({0});
         scatter->SetSelectedMaskOn(0, &list);
         return TRUE;
       },
       TRUE, "0:Source0 100 off; 2:Source2 100 on; "},
  };
  // The gap at entry 1 shows where additions go: one node lands in 1, two nodes in 1 and 3.
  Sources({0, 2});
  const std::string before = Table();
  ASSERT_EQ(before, "0:Source0 100 on; 2:Source2 100 on; ");
  for (const Case& c : cases) {
    // Clears the steps of the case before, so that a count of 1 means this edit made exactly one
    // step, however many entries it wrote.
    theHold.ResetAll();
    EXPECT_EQ(c.edit(), c.result) << c.name;
    EXPECT_EQ(Table(), c.after) << c.name;
    ASSERT_EQ(theHold.UndoCount(), 1) << c.name;
    EXPECT_EQ(Utf8String(theHold.UndoName(0)), c.name);
    theHold.Undo();
    EXPECT_EQ(Table(), before) << c.name << " undone";
    theHold.Redo();
    EXPECT_EQ(Table(), c.after) << c.name << " redone";
    // Takes the redone edit back, since each case's expected text starts from the same table.
    theHold.Undo();
  }
}

// Starts from entries 0 and 2, so the first addition takes the gap at 1 and the second goes on to
// 3. The rest is then filled up to one last free entry to see the change from success to refusal.
TEST_F(SourceListEdits, AddingFillsTheLowestFreeEntriesAndAFullTableTakesNothing) {
  Sources({0, 2});
  EXPECT_TRUE(scatter->AddObject(Box("First")));
  EXPECT_TRUE(scatter->AddObject(Box("Second")));
  EXPECT_EQ(Entries(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_STREQ(scatter->pblock->GetINode(kScatterObjectsNodeList, 0, 1)->GetName(), _M("First"));
  EXPECT_EQ(core->RedrawCount() > 0, true) << "an addition redraws the views";

  std::vector<int> all(kMaxSourceObjects - 5);  // entries 4 to 198: 199 stays free
  for (int i = 0; i < static_cast<int>(all.size()); ++i) all[i] = i + 4;
  Sources(all, "Fill");
  INode* late = Box("Late");
  theHold.ResetAll();
  // Takes entry 199, the last free one. Both calls after it find no room, so the single step
  // counted below is this one.
  EXPECT_TRUE(scatter->AddObjects({late}));
  EXPECT_FALSE(scatter->AddObject(late));
  EXPECT_FALSE(scatter->AddObjects({late}));
  EXPECT_EQ(theHold.UndoCount(), 1) << "the failed additions leave no step";
}

TEST_F(SourceListEdits, AddObjectsPlacesAllOrNothing) {
  // 198 entries starting at 1 cover 1 to 198 and leave only the two ends, 0 and 199, free.
  std::vector<int> used(kMaxSourceObjects - 2);
  for (int i = 0; i < static_cast<int>(used.size()); ++i) used[i] = i + 1;
  Sources(used);
  const std::string before = Table();
  theHold.ResetAll();
  // Two of the three nodes would fit, yet none is written: the table text stays the same and no
  // step is left behind.
  EXPECT_FALSE(scatter->AddObjects({Box("A"), Box("B"), Box("C")})) << "3 nodes, 2 free entries";
  EXPECT_EQ(Table(), before);
  EXPECT_EQ(theHold.UndoCount(), 0);
  EXPECT_FALSE(scatter->AddObjects({}));
  INode* twice = Box("Twice");
  // Fills both free entries with the same node, the lowest first: entry 0, then entry 199.
  EXPECT_TRUE(scatter->AddObjects({twice, twice})) << "a node may sit in two entries";
  EXPECT_EQ(Entries().front(), 0);
  EXPECT_EQ(scatter->pblock->GetINode(kScatterObjectsNodeList, 0, kMaxSourceObjects - 1), twice);
}

TEST_F(SourceListEdits, NoNodeTheObjectsOwnNodeAndNodesThatDependOnItAreRefused) {
  auto* other = new Verrandor(1);
  INode* otherNode = core->CreateObjectNode(other);
  // The other scatter object now has this one as a source, so taking its node as a source here
  // would close a circle of dependence.
  other->pblock->SetValue(kScatterObjectsNodeList, 0, scatterNode, 0);  // depends on this object
  INode* fine = Box("Fine");
  theHold.ResetAll();
  for (INode* refused : {static_cast<INode*>(nullptr), scatterNode, otherNode}) {
    EXPECT_FALSE(scatter->AddObject(refused));
    // One refused node turns down the whole call, so the acceptable node beside it isn't added
    // either.
    EXPECT_FALSE(scatter->AddObjects({fine, refused}));
  }
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(theHold.UndoCount(), 0);
  // On its own the same node is accepted, which shows that the refusals above came from its
  // companions.
  EXPECT_TRUE(scatter->AddObject(fine));
}

TEST_F(SourceListEdits, DeletingLeavesGapsThatTheNextAdditionFills) {
  Sources({0, 1, 2});
  SelectRows({0, 2});
  scatter->DeleteSelectedObjects(&list);
  EXPECT_EQ(Entries(), std::vector<int>{1});
  // Deleting clears the node of the entry and keeps its other columns, and later entries don't
  // move up. That is why entry 1 is still entry 1 and the next addition goes to 0.
  EXPECT_EQ(scatter->pblock->GetFloat(kScatterObjectPercent, 0, 0), 100.0f) << "only the node goes";
  scatter->AddObject(Box("Next"));
  EXPECT_EQ(Entries(), (std::vector<int>{0, 1}));
}

TEST_F(SourceListEdits, EditsOfSelectedRowsNeedRowsAndWriteEmptyStepsWithoutSelection) {
  theHold.ResetAll();
  // The table has no sources yet, so the list has no rows and both edits return without opening a
  // step.
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  scatter->SetSelectedPercent(5.0f, &list);
  scatter->DeleteSelectedObjects(&list);
  EXPECT_EQ(theHold.UndoCount(), 0) << "an empty list records nothing";
  Sources({0, 1});
  // Now there are rows but none is selected: the edit changes no entry and still records its named
  // step.
  SelectRows({});
  scatter->SetSelectedMaskOn(0, &list);
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Edit Objects");
  EXPECT_EQ(scatter->GetSelectedMask(&list), nullptr);
}

// With the Base Param rollout open every write refills its list; the rows nobody selected
// stay as they were, in the table and in the list. Entry 2 has a row below the gap at 1.
TEST_F(SourceListEdits, EditsThroughTheOpenRolloutTouchOnlyTheSelectedEntries) {
  auto* mask = static_cast<Texmap*>(core->CreateInstance(TEXMAP_CLASS_ID, CHECKER_MAP_CLASS_ID));
  struct Case {
    const char* what;
    std::function<void(BaseListBox*)> edit;
    std::string after;
  } cases[] = {
      {"percent", [&](BaseListBox* rows) { scatter->SetSelectedPercent(25.0f, rows); },
       "0:Source0 25 on; 2:Source2 100 on; "},
      {"mask", [&](BaseListBox* rows) { scatter->SetSelectedMask(mask, rows); },
       "0:Source0 100 mask on; 2:Source2 100 on; "},
      {"mask on", [&](BaseListBox* rows) { scatter->SetSelectedMaskOn(0, rows); },
       "0:Source0 100 off; 2:Source2 100 on; "},
  };
  Sources({0, 2});
  scatter->BeginEditParams(core, 0, nullptr);
  VerrandorBaseDlgProc* proc = GetVerrandorBaseDlgProc();
  ASSERT_NE(proc->dialog, nullptr);
  // The edits get the rollout's own list, the very one that their writes refill while they are
  // still going through its selection.
  ObjectListBox& rows = proc->listBox;
  const std::string before = Table();
  for (const Case& c : cases) {
    rows.ClickRow(0, false, false);
    c.edit(&rows);
    EXPECT_EQ(Table(), c.after) << c.what;
    EXPECT_EQ(Selected(rows), std::vector<int>{0}) << c.what << ": the refills select no other row";
    theHold.Undo();
    ASSERT_EQ(Table(), before) << c.what;
  }
  // Closes the rollout before the fixture is torn down; this fixture doesn't do it by itself.
  scatter->EndEditParams(core, 0, nullptr);
}

TEST_F(SourceListEdits, TheSelectedMaskIsTheFirstSelectedRows) {
  Sources({0, 1, 2});
  auto* first = static_cast<Texmap*>(core->CreateInstance(TEXMAP_CLASS_ID, CHECKER_MAP_CLASS_ID));
  auto* second = static_cast<Texmap*>(core->CreateInstance(TEXMAP_CLASS_ID, GRADIENT_MAP_CLASS_ID));
  scatter->pblock->SetValue(kScatterObjectMask, 0, first, 1);
  scatter->pblock->SetValue(kScatterObjectMask, 0, second, 2);
  // The order in which rows are marked doesn't matter, as the list is searched from the top: row 1
  // comes before row 2, so its mask is the answer.
  SelectRows({2, 1});
  EXPECT_EQ(scatter->GetSelectedMask(&list), first);
  // The search stops at the first selected row even if that row has no mask; it doesn't go on to
  // row 2, which has one.
  SelectRows({0, 2});
  EXPECT_EQ(scatter->GetSelectedMask(&list), nullptr) << "row 0 has no mask";
}

TEST_F(SourceListEdits, SelectAllDependencesAddsTheUsedTargetsToTheSelection) {
  INode* source = Sources({3})[0];
  INode* surface = Box("Surface");
  auto makeSpline = [this] {
    return core->CreateObjectNode(static_cast<Object*>(core->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID)));
  };
  INode* spline = makeSpline();
  INode* border = makeSpline();
  INode* camera = Box("Camera");
  IParamBlock2* block = scatter->pblock;
  block->SetValue(kNodeMesh, 0, surface);
  block->SetValue(kSplineRule, 0, spline);
  block->SetValue(kBorderSpline, 0, border);
  // The border spline is switched off, yet both cases expect it in the selection. Only the surface
  // and the spline depend on their switches.
  block->SetValue(kUseBorderSpline, 0, 0);
  block->SetValue(kCameraAdaptationNode, 0, camera);
  struct Case {
    int useSurface, useSpline;
    std::vector<INode*> selected;
  } cases[] = {
      {1, 0, {scatterNode, source, surface, border, camera}},
      {0, 1, {scatterNode, source, spline, border, camera}},
  };
  for (const Case& c : cases) {
    block->SetValue(kUseSurface, 0, c.useSurface);
    block->SetValue(kUseSpline, 0, c.useSpline);
    // Starts each case from the scatter node alone; otherwise the nodes selected by the first case
    // would still be there in the second.
    core->SelectNode(scatterNode);
    theHold.ResetAll();
    scatter->SelectAllDependences();
    std::vector<INode*> selected;
    for (int i = 0; i < core->GetSelNodeCount(); ++i) selected.push_back(core->GetSelNode(i));
    // Compares the order as well: the node selected before, then the sources, then the targets.
    EXPECT_EQ(selected, c.selected) << "surface " << c.useSurface;
    EXPECT_EQ(theHold.UndoCount(), 0);
  }
}

}  // namespace
}  // namespace verrandor
