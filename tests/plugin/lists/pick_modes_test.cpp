// The pick modes and "Add Objects by List" on the scatter object's Base Param rollout, the
// node filters, and the surface pick mode on a stand-in paint object.
#include "host/custcont.h"
#include "host/host_testing.h"
#include "host/shape_object.h"
#include "lists/node_filters.h"
#include "lists/pick_modes.h"
#include "plugin/class_ids.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "source_list_support.h"
#include "support/owner_class_desc.h"

namespace verrandor {
namespace {

// Simulated clicks drive the list dialogs, and the tests compare what comes out in three places:
// the source table in the parameter block, the rows of the list and the undo steps in theHold.
// Entries gives table indices and Selected gives row numbers, which drift apart as soon as the
// table has a gap, so many expectations here hinge on telling the two apart. With the fixture, a
// test fills the table, calls Open, then presses buttons; TearDown closes a rollout that is still
// open. The surface and painter tests skip the rollout and use the doubles further down.
class BaseParamPicking : public SourceListTest {
 protected:
  void Open() {
    scatter->BeginEditParams(core, 0, nullptr);
    proc = GetVerrandorBaseDlgProc();
    ASSERT_NE(proc->dialog, nullptr);
    list = proc->listBox.hwnd;
  }
  // A test may have closed the rollout itself, which leaves proc->dialog null; the check keeps
  // EndEditParams from running twice. The close has to come before the base class takes the host
  // down.
  void TearDown() override {
    if (proc != nullptr && proc->dialog != nullptr) scatter->EndEditParams(core, 0, nullptr);
    SourceListTest::TearDown();
  }
  void Press(int button) { ASSERT_TRUE(win_testing::ClickWindow(GetDlgItem(proc->dialog, button), 1, 1)); }
  bool PickButtonChecked() {
    ICustButton* button = GetICustButton(GetDlgItem(proc->dialog, kPickObjectsButton));
    const bool checked = button->IsChecked();
    ReleaseICustButton(button);
    return checked;
  }
  // A click in the viewport over the world point (x, y).
  bool ClickOver(float x, float y) { return host_testing::ClickViewport(IPoint2(int(x), int(-y))); }
  ObjectListBox& Rows() { return proc->listBox; }

  VerrandorBaseDlgProc* proc = nullptr;
  HWND list = nullptr;
};

TEST_F(BaseParamPicking, EachPickAddsTheNodeAndSelectsTheRowOfItsEntryUntilARightClick) {
  // Entry 1 is left free. Rock fills it and gets row 1, which pushes entry 2 down to row 2; Stone
  // then takes entry 3 in row 3, so the final selection is rows 1 and 3.
  Sources({0, 2});
  Box("Rock", 100, 0);
  Box("Stone", 200, 0);
  core->CreateObjectNode(new Verrandor(1))->SetNodeTM(0, TransMatrix(Point3(300, 0, 0)));
  Open();
  EXPECT_EQ(Selected(Rows()), (std::vector<int>{0, 1}));
  Press(kPickObjectsButton);
  EXPECT_EQ(core->GetCurPickMode(), GetPickScatterObjectNode());
  EXPECT_TRUE(Selected(Rows()).empty()) << "entering clears the selection";
  EXPECT_TRUE(PickButtonChecked());
  EXPECT_FALSE(win_testing::ClickWindow(list, 20, 2)) << "the list takes no clicks while picking";

  // Emptying the undo list here makes the later count of 2 mean one step for each of the two
  // picks.
  theHold.ResetAll();
  EXPECT_TRUE(ClickOver(100, 0));
  EXPECT_EQ(Entries(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Selected(Rows()), (std::vector<int>{1}))
      << "the row of entry 1, which filled the gap, and not the unpicked row of entry 2 after it";
  EXPECT_EQ(Rows().anchor, 1);
  EXPECT_TRUE(ClickOver(200, 0));
  EXPECT_EQ(Selected(Rows()), (std::vector<int>{1, 3})) << "each pick stays selected";
  EXPECT_EQ(Rows().anchor, 3);
  EXPECT_EQ(theHold.UndoCount(), 2);
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Add Object");

  // Neither this miss nor the refused scatter object adds an entry: the two sources and the two
  // picks make 4.
  EXPECT_FALSE(ClickOver(500, 500)) << "empty space";
  EXPECT_FALSE(ClickOver(300, 0)) << "a scatter object cannot be a source";
  EXPECT_EQ(Entries().size(), 4u);

  host_testing::RightClickViewport();
  EXPECT_EQ(core->GetCurPickMode(), nullptr);
  EXPECT_FALSE(PickButtonChecked());
  EXPECT_TRUE(win_testing::ClickWindow(list, 20, 2)) << "the list takes clicks again";

  // Undo takes back the pick of Stone alone, so the rows go from 4 to 3, although the mode has
  // already ended.
  theHold.Undo();
  EXPECT_EQ(Rows().rowCount, 3) << "the open list follows the table when a step is undone";
}

TEST_F(BaseParamPicking, AFullTableEndsTheModeWithoutAStep) {
  std::vector<int> all(kMaxSourceObjects);
  for (int i = 0; i < kMaxSourceObjects; ++i) all[i] = i;
  Sources(all);
  Box("Rock", 100, 0);
  Open();
  Press(kPickObjectsButton);
  theHold.ResetAll();
  // The click lands on a node the filter takes, so it returns true even though nothing can be
  // added; a miss returns false.
  EXPECT_TRUE(ClickOver(100, 0));
  EXPECT_EQ(core->GetCurPickMode(), nullptr);
  EXPECT_EQ(theHold.UndoCount(), 0);
  EXPECT_EQ(Rows().rowCount, kMaxSourceObjects);
}

// The pick mode works on the dialog's list, so it must not outlive the dialog. The test closes the
// rollout itself, and TearDown then finds a null dialog.
TEST_F(BaseParamPicking, ClosingTheRolloutEndsThePickMode) {
  Open();
  Press(kPickObjectsButton);
  scatter->EndEditParams(core, 0, nullptr);
  EXPECT_EQ(core->GetCurPickMode(), nullptr);
  EXPECT_EQ(proc->dialog, nullptr);
}

TEST_F(BaseParamPicking, AddObjectsByListOffersHiddenNodesAddsAllOrNothingAndSelectsTheNewRows) {
  Sources({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  Box("Hidden")->Hide(TRUE);
  Box("Shown");
  core->CreateObjectNode(static_cast<Object*>(core->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID)))
      ->SetName(_M("Spline"));
  Open();
  Rows().ClickRow(0, false, false);
  // The choice is laid down before the press, because the by-name dialog opens and is answered
  // within that click.
  host_testing::SetHitByNameChoice({"Hidden", "Shown"});
  Press(kAddByListButton);
  const host_testing::HitByNameRecord& shown = host_testing::LastHitByNameDialog();
  EXPECT_EQ(shown.title, "Add Objects by List");
  EXPECT_EQ(shown.buttonText, "Add Objects");
  EXPECT_NE(std::find(shown.offered.begin(), shown.offered.end(), "Hidden"), shown.offered.end());
  EXPECT_EQ(std::find(shown.offered.begin(), shown.offered.end(), "Scatter"), shown.offered.end());
  EXPECT_TRUE(shown.preselected.empty());
  EXPECT_EQ(Selected(Rows()), (std::vector<int>{10, 11})) << "only the new rows";
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 2) << "scrolled to the last rows";
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Add Objects");

  // Entries 0 to 11 are filled by now. This fills 12 up to kMaxSourceObjects - 2, which leaves one
  // free entry, too few for two nodes.
  std::vector<int> more(kMaxSourceObjects - 13);
  for (int i = 0; i < static_cast<int>(more.size()); ++i) more[i] = i + 12;
  Sources(more, "More");
  const std::vector<int> before = Entries();
  host_testing::SetHitByNameChoice({"Hidden", "Shown"});
  Press(kAddByListButton);
  EXPECT_EQ(Entries(), before) << "two nodes, one free entry: none is added";
}

TEST_F(BaseParamPicking, AddObjectsByListFillsTheGapsAndSelectsOnlyTheRowsOfTheAddedEntries) {
  // Free entries are taken from the lowest up: 1, 3, then 5. With 0 to 5 all filled, row and entry
  // numbers agree, so rows 1, 3 and 5 are expected; selecting the last three rows would give 3, 4
  // and 5 instead.
  Sources({0, 2, 4});
  Box("First");
  Box("Second");
  Box("Third");
  Open();
  Rows().ClickRow(0, false, false);
  host_testing::SetHitByNameChoice({"First", "Second", "Third"});
  Press(kAddByListButton);
  EXPECT_EQ(Entries(), (std::vector<int>{0, 1, 2, 3, 4, 5})) << "entries 1 and 3 first, then the free entry 5";
  EXPECT_EQ(Selected(Rows()), (std::vector<int>{1, 3, 5}))
      << "the rows of the added entries, not the old rows of entries 2 and 4 after the gaps";
}

TEST_F(BaseParamPicking, DeleteRemovesTheSelectedRowsAndClearsTheSelection) {
  Sources({0, 1, 2});
  Open();
  // Deleting empties the entry in place: entry 2 keeps its index and moves up to row 1, and that
  // row must not inherit the selection of the deleted one.
  Rows().ClickRow(1, false, false);
  Press(kDeleteObjectsButton);
  EXPECT_EQ(Entries(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Rows().rowCount, 2);
  EXPECT_TRUE(Selected(Rows()).empty());
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Delete Objects");
}

TEST_F(BaseParamPicking, ADeleteLeavesNoRowSelectedSoTheNextDeleteRemovesNothingUnchosen) {
  Sources({0, 1, 2});
  Open();
  Rows().ClickRow(1, false, false);
  Press(kDeleteObjectsButton);  // entries 0 and 2 left, in rows 0 and 1
  // Row 0 holds entry 0 here. After its delete, entry 2 slides into row 0, the very position that
  // was selected.
  Rows().ClickRow(0, false, false);
  Press(kDeleteObjectsButton);
  EXPECT_EQ(Entries(), std::vector<int>{2});
  EXPECT_TRUE(Selected(Rows()).empty()) << "entry 2's row was never chosen";
  // The two deletes before left steps of the same name; clearing them proves that the name found
  // below comes from the third press.
  theHold.ResetAll();
  Press(kDeleteObjectsButton);
  EXPECT_EQ(Entries(), std::vector<int>{2}) << "nothing selected, nothing deleted";
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Delete Objects") << "an empty step";
}

// An object of the host's mental ray proxy class, which cannot become a mesh.
class MentalRayProxy : public GeomObject {
 public:
  Class_ID ClassID() override { return MENTALRAY_PROXY_CLASS_ID; }
  void GetClassName(MSTR& name) override { name = _M("mr Proxy"); }
  // Refuses every target type. The source filter takes the proxy all the same, and the surface
  // filter does not, as the case table below expects.
  int CanConvertToType(Class_ID) override { return 0; }
};

TEST_F(SourceListTest, TheFiltersTakeMeshesAndRefuseWhatCannotBecomeOne) {
  INode* box = Box("Box");
  INode* spline =
      core->CreateObjectNode(static_cast<Object*>(core->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID)));
  INode* proxy = core->CreateObjectNode(new MentalRayProxy);
  INode* empty = core->CreateObjectNode(nullptr);
  // source and surface are the values the two filters must return. They differ for two nodes: the
  // proxy and the node without an object pass as sources but not as surfaces.
  struct Case {
    const char* what;
    INode* node;
    int source, surface;
  } cases[] = {
      {"no node", nullptr, 0, 0},      {"a box", box, 1, 1},           {"a scatter object", scatterNode, 0, 0},
      {"a spline", spline, 0, 0},      {"a mental ray proxy", proxy, 1, 0}, {"no object", empty, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FilterSourceNode(c.node), c.source) << c.what;
    EXPECT_EQ(FilterSurfaceNode(c.node), c.surface) << c.what;
  }
}

// A stand-in for the paint object: its surface table in a block of the paint object's layout.
constexpr ParamID kSurfaceTable = 4;
OwnerClassDesc painterOwner;
// Entry i of tables 1, 2 and 3 describes one source together: node, percent and collision rate.
// The surface table is indexed on its own, and a null node marks a free entry.
ParamBlockDesc2 painterBlockDesc({0, _M("Painter"), &painterOwner, 0, 0, 0}, {},
                                 {{1, _M("Scatter_Object"), TYPE_INODE_TAB, kMaxSourceObjects},
                                  {2, _M("Scatter_Object_Percent"), TYPE_FLOAT_TAB, kMaxSourceObjects},
                                  {3, _M("Collision_Rate"), TYPE_FLOAT_TAB, kMaxSourceObjects},
                                  {kSurfaceTable, _M("Scatter_Surface"), TYPE_INODE_TAB, kMaxSourceObjects}});

class PainterDouble : public VerrandorBaseObject, public SurfaceListOwner {
 public:
  PainterDouble() { ReplaceReference(0, CreateParameterBlock2(&painterBlockDesc)); }
  // References are dropped here, while this class's GetReference and SetReference still answer; in
  // a base destructor the calls would no longer reach them.
  ~PainterDouble() override { DeleteAllRefs(); }
  Class_ID ClassID() override { return VERRANDOR_PAINTER_CLASS_ID; }
  void GetClassName(MSTR& name) override { name = _M("PainterDouble"); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return block; }
  void SetReference(int, RefTargetHandle target) override { block = static_cast<IParamBlock2*>(target); }
  void SetOn(int) override {}
  bool IsOn() override { return true; }
  void AddRenderNodes() override {}
  BOOL AddObjects(const INodeTab&) override { return FALSE; }
  BOOL AddObject(INode*) override { return FALSE; }
  void ReadAnimSettings() override {}
  // Takes the first entry with a null node. Begin comes before the write so that the hold can
  // record it, and Accept makes it one undo step; when all entries are taken, Cancel closes the
  // hold and no step remains.
  BOOL AddSurface(INode* node) override {
    theHold.Begin();
    for (int i = 0; i < kMaxSourceObjects; ++i)
      if (block->GetINode(kSurfaceTable, 0, i) == nullptr) {
        block->SetValue(kSurfaceTable, 0, node, i);
        theHold.Accept(_M("Add Object"));
        return TRUE;
      }
    theHold.Cancel();
    return FALSE;
  }
  IParamBlock2* block = nullptr;
};

// The paint object's "Surfaces" dialog as far as the pick mode sees it.
class SurfaceDialogDouble : public ObjectListDlgProc {
 public:
  VerrandorBaseObject* GetListOwner() override { return &painter; }
  BOOL AddPickedNodes(INodeTab&) override { return FALSE; }
  BaseListBox* GetListBox() override { return &list; }
  void UpdateList() override { list.FillFromParamBlock(painter.block, kSurfaceTable); }
  void UpdateControls() override { ++controlUpdates; }
  PainterDouble painter;
  SurfaceListBox list;
  int controlUpdates = 0;
};

TEST_F(SourceListTest, TheSurfaceModeAddsSurfacesThroughThePaintObjectAndLeavesOtherControlsAlone) {
  Box("Ground", 100, 0, 40);
  SurfaceDialogDouble dialog;
  HWND window = CreateWindowEx(0, "Static", "", WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  dialog.list.hwnd = CreateWindowEx(0, "SurfaceListBoxView", "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 152, window,
                                    reinterpret_cast<HMENU>(kListControlId), nullptr, nullptr);
  SetWindowLongPtr(dialog.list.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dialog.list));
  PickPainterSurfaceNode* mode = GetPickPainterSurfaceNode();
  // Entering the mode disables the list through listDialog, so the pointer is set before
  // SetPickMode.
  mode->listDialog = &dialog;
  core->SetPickMode(mode);
  EXPECT_FALSE(IsWindowEnabled(dialog.list.hwnd));
  EXPECT_TRUE(host_testing::ClickViewport(IPoint2(100, 0)));
  EXPECT_EQ(dialog.painter.block->GetINode(kSurfaceTable, 0, 0), core->GetINodeByName(_M("Ground")));
  EXPECT_EQ(Selected(dialog.list), std::vector<int>{0});
  EXPECT_EQ(dialog.controlUpdates, 0);
  InvalidateRect(dialog.list.hwnd, nullptr, TRUE);
  UpdateWindow(dialog.list.hwnd);
  int texts = 0;
  for (const auto& call : win_testing::GetPaintRecord(dialog.list.hwnd))
    texts += call.kind == win_testing::GdiCall::kText;
  EXPECT_EQ(texts, 1) << "a surface row shows its name alone";
  host_testing::RightClickViewport();
  EXPECT_TRUE(IsWindowEnabled(dialog.list.hwnd));
  // GetPickPainterSurfaceNode hands out a mode that outlives this test's local dialog, so the
  // pointer is cleared once the right click has ended the mode and enabled the list again.
  mode->listDialog = nullptr;
  DestroyWindow(window);
}

TEST_F(SourceListTest, ThePainterListShowsProbabilitiesAndKeepsCollisionRates) {
  PainterDouble painter;
  INode* bush = Box("Bush");
  painter.block->SetValue(1, 0, bush, 4);
  painter.block->SetValue(2, 0, 75.0f, 4);
  painter.block->SetValue(3, 0, 0.25f, 4);
  PainterListBox list;
  list.hwnd = CreateWindowEx(0, "PainterListBoxView", "", WS_VISIBLE, 0, 0, 150, 152, nullptr, nullptr, nullptr,
                             nullptr);
  SetWindowLongPtr(list.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&list));
  list.FillFromParamBlock(painter.block, 1);
  ASSERT_EQ(list.rowCount, 1);
  EXPECT_EQ(list.rows[0].sourceIndex, 4);
  EXPECT_EQ(list.rows[0].percent, 75.0f);
  EXPECT_EQ(list.rows[0].collisionRate, 0.25f);
  UpdateWindow(list.hwnd);
  std::vector<std::string> texts;
  for (const auto& call : win_testing::GetPaintRecord(list.hwnd))
    if (call.kind == win_testing::GdiCall::kText) texts.push_back(call.text);
  // The collision rate is kept in the row but not drawn; 75.0f appears with one decimal and a
  // leading space.
  EXPECT_EQ(texts, (std::vector<std::string>{"Bush", " 75.0"}));
  DestroyWindow(list.hwnd);
}

}  // namespace
}  // namespace verrandor
