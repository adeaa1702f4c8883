// The paint object's rollouts worked as an artist works them: the source list's spinners, the
// instance buttons and their enabling, the surface list, and the lists following their tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/custcont.h"
#include "host/hold.h"
#include "host/host_testing.h"
#include "host/sub_object_driver.h"
#include "lists/list_box_classes.h"
#include "paint/painter_objects_dlg_proc.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

// The tests act through window messages and the block, then read the controls, the list rows and
// the undo list. One dialog procedure object is fetched and kept, so its dialog pointer tells
// whether the rollout is open at the moment.
class PainterRollouts : public painter_test::PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    // The dialogs create their list boxes by class name, so the classes have to be registered
    // before the modify panel opens.
    for (const ListBoxWindowClass& listClass : kListBoxWindowClasses) {
      WNDCLASS windowClass{};
      windowClass.lpfnWndProc = listClass.procedure;
      windowClass.lpszClassName = listClass.className;
      RegisterClass(&windowClass);
    }
    host_testing::ResetUserInterface();
    core = GetCOREInterface();
    painter = MakePainter();
    // The surface and the three sources are in the block before the panel opens, so the lists come
    // up filled. List rows 0, 1 and 2 then stand for table entries 0, 1 and 2.
    painter->pblock->SetValue(kPainterSurfaces, 0, MakePlane(60, 60), 0);
    SetSources(*painter, {{0, MakeBox(2, 2, 2)}, {1, MakeBox(1, 1, 1)}, {2, MakeBox(3, 3, 3)}});
    host_testing::OpenModifyPanel(painter);
    proc = GetPainterObjectDlgProc();
    ASSERT_NE(proc->dialog, nullptr);
    // Done last, so that nothing filed during the set-up counts in a test that expects an exact
    // number of undo steps.
    theHold.ResetAll();
  }
  void TearDown() override {
    // The panel closes first, while the painter it shows still exists; the base class cleans up
    // after that.
    host_testing::CloseModifyPanel();
    host_testing::ResetUserInterface();
    PainterTest::TearDown();
  }
  // Searches the objects rollout only. Controls of another rollout have to be looked up in that
  // rollout's own window.
  HWND Item(int id) const { return GetDlgItem(proc->dialog, id); }
  // Selects exactly these rows, as clicks in the list do.
  void Select(const std::vector<int>& rows) {
    // The row flags are set directly, which by itself tells the dialog nothing. The command
    // message that follows makes the procedure read the selection and bring its controls up to
    // date.
    proc->listBox.ClearSelection();
    for (int row : rows) proc->listBox.GetRow(row)->selected = 1;
    SendMessage(proc->dialog, WM_COMMAND, MAKEWPARAM(kPainterObjectList, 0), 0);
  }
  void Command(int id) {
    // The message carries the notification code in the high word and the button's handle in
    // lParam, as a real click does.
    SendMessage(proc->dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  float Entry(ParamID id, int index) const { return painter->pblock->GetFloat(id, 0, index); }

  Interface* core = nullptr;
  VerrandorPainter* painter = nullptr;
  VerrandorPainterObjectDlgProc* proc = nullptr;
};

TEST_F(PainterRollouts, TheInstanceButtonsAreAvailableOnlyAtTheObjectsLevel) {
  struct Case {
    int level;
    std::vector<int> rows;
    bool enabled;
  };
  // The level goes from 0 to 1 and back, so the last case checks that enabled buttons are disabled
  // again. The row selections vary within a level to show that they play no part.
  const Case cases[] = {
      {0, {}, false}, {0, {0}, false}, {1, {}, true}, {1, {0, 1}, true}, {0, {1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", rows selected " << c.rows.size());
    core->SetSubObjectLevel(c.level);
    Select(c.rows);
    for (int id : {kSelectByListButton, kHideSelectedButton, kHideUnselectedButton, kUnhideAllButton})
      EXPECT_EQ(IsWindowEnabled(Item(id)) != FALSE, c.enabled) << id;
    // The list buttons and the brush buttons do not depend on the level.
    for (int id : {kPainterPickObjectsButton, kPaintButton, kEraseButton}) EXPECT_TRUE(IsWindowEnabled(Item(id))) << id;
  }
  // A rollout that opens again starts at the object level; with the rollout closed nothing is
  // touched.
  host_testing::CloseModifyPanel();
  // With no dialog, the call below has no buttons to enable. It must not be remembered either: the
  // buttons come up disabled when the panel opens again.
  EXPECT_EQ(proc->dialog, nullptr);
  proc->EnableSubObjectButtons(1);
  host_testing::OpenModifyPanel(painter);
  for (int id : {kSelectByListButton, kHideSelectedButton, kHideUnselectedButton, kUnhideAllButton})
    EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
}

TEST_F(PainterRollouts, TheSpinnersShowWhatTheSelectedRowsShare) {
  // Row 1 alone gets another probability and row 2 alone another collision rate. Rows 0 and 2
  // therefore share a probability, and rows 0 and 1 share a collision rate.
  painter->pblock->SetValue(kPainterObjectPercent, 0, 50.0f, 1);
  painter->pblock->SetValue(kPainterCollisionRate, 0, 30.0f, 2);
  struct Case {
    std::vector<int> rows;
    bool enabled;
    bool probabilityIndeterminate;
    float probability;
    bool collisionIndeterminate;
    float collision;
  };
  // The unchanged values are read from the block, not written into the test. The asserts then
  // confirm what the cases rely on: equal where rows should agree, and different from 50 and 30
  // where they should not.
  const float rate0 = Entry(kPainterCollisionRate, 0);
  const float percent0 = Entry(kPainterObjectPercent, 0);
  ASSERT_EQ(Entry(kPainterCollisionRate, 1), rate0);
  ASSERT_EQ(Entry(kPainterObjectPercent, 2), percent0);
  ASSERT_NE(percent0, 50.0f);
  ASSERT_NE(rate0, 30.0f);
  // For rows 0 and 1 the probabilities are the default and 50, so that spinner is indeterminate,
  // while both collision rates are the default and are shown. Rows 0 and 2 give the reverse. With
  // no row selected there is nothing to show and everything is disabled.
  const Case cases[] = {
      {{}, false, true, 0, true, 0},
      {{0}, true, false, percent0, false, rate0},
      {{1}, true, false, 50.0f, false, rate0},
      {{0, 1}, true, true, 0, false, rate0},
      {{0, 2}, true, false, percent0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows selected " << c.rows.size() << (c.rows.empty() ? -1 : c.rows.back()));
    Select(c.rows);
    for (int id : {kPainterProbabilityEdit, kPainterProbabilitySpinner, kPainterCollisionRateEdit,
                   kPainterCollisionRateSpinner, kPainterProbabilityLabel, kPainterCollisionRateLabel})
      EXPECT_EQ(IsWindowEnabled(Item(id)) != FALSE, c.enabled) << id;
    EXPECT_EQ(proc->probabilitySpinner->IsIndeterminate() != FALSE, c.probabilityIndeterminate);
    // An indeterminate spinner has no value worth comparing; the 0 in those cases only fills the
    // field.
    if (!c.probabilityIndeterminate) {
      EXPECT_FLOAT_EQ(proc->probabilitySpinner->GetFVal(), c.probability);
    }
    EXPECT_EQ(proc->collisionRateSpinner->IsIndeterminate() != FALSE, c.collisionIndeterminate);
    if (!c.collisionIndeterminate) {
      EXPECT_FLOAT_EQ(proc->collisionRateSpinner->GetFVal(), c.collision);
    }
  }
}

TEST_F(PainterRollouts, EnterInASpinnerWritesOneEditObjectsStepOnTheSelectedRows) {
  struct Case {
    int edit;
    int spinner;
    ParamID table;
  };
  const Case cases[] = {{kPainterProbabilityEdit, kPainterProbabilitySpinner, kPainterObjectPercent},
                        {kPainterCollisionRateEdit, kPainterCollisionRateSpinner, kPainterCollisionRate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // The undo list is emptied for each spinner, so the second round also expects exactly one
    // step.
    theHold.ResetAll();
    const float untouched = Entry(c.table, 1);
    // Rows 0 and 2 get different values, 50 and 80, so that the spinner starts out indeterminate.
    // Row 1 lies between them and shows whether a write strays beyond the selection.
    painter->pblock->SetValue(c.table, 0, 50.0f, 0);
    painter->pblock->SetValue(c.table, 0, 80.0f, 2);
    Select({0, 2});
    ISpinnerControl* spinner = c.table == kPainterObjectPercent ? proc->probabilitySpinner : proc->collisionRateSpinner;
    ASSERT_TRUE(spinner->IsIndeterminate());
    // Released while indeterminate: nothing is written.
    SendMessage(proc->dialog, CC_SPINNER_BUTTONUP, MAKEWPARAM(c.spinner, 1), reinterpret_cast<LPARAM>(Item(c.spinner)));
    // The two writes to the block above were made with no hold open, so they add no step either
    // and the count is still 0.
    EXPECT_EQ(theHold.UndoCount(), 0);
    // The spinner's own range, wider than the block's, is what is written.
    ASSERT_TRUE(host_testing::TypeInCustEdit(Item(c.edit), "600", true));
    // One entry of 600 goes to both selected rows, although the block declares 100 as the upper
    // bound of these tables.
    EXPECT_FLOAT_EQ(Entry(c.table, 0), 600.0f);
    EXPECT_FLOAT_EQ(Entry(c.table, 2), 600.0f);
    EXPECT_FLOAT_EQ(Entry(c.table, 1), untouched);
    // One step covers both rows, so a single undo puts back 50 and 80 together.
    ASSERT_EQ(theHold.UndoCount(), 1);
    EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Edit Objects");
    EXPECT_FALSE(spinner->IsIndeterminate());
    // The list shows the new values, and follows the undo too.
    const ListRow* row = proc->listBox.GetRow(0);
    EXPECT_FLOAT_EQ(c.table == kPainterObjectPercent ? row->percent : row->collisionRate, 600.0f);
    // The row pointer taken above is read again after the undo, so this also relies on the list
    // updating its rows in place.
    theHold.Undo();
    EXPECT_FLOAT_EQ(Entry(c.table, 0), 50.0f);
    EXPECT_FLOAT_EQ(c.table == kPainterObjectPercent ? row->percent : row->collisionRate, 50.0f);
  }
}

TEST_F(PainterRollouts, SelectByListHideAndUnhideWorkOnThePaintedInstances) {
  // The sources are 0, 1, 2 and 0, so list row 0 stands for two instances, the first and the last,
  // and the other rows for one each.
  SetInstances(*painter, {Instance(0), Instance(1), Instance(2), Instance(0)});
  // The four buttons are enabled only at this level, so it has to be entered before any of them is
  // pressed.
  core->SetSubObjectLevel(1);
  struct Step {
    const char* what;
    std::vector<int> rows;
    int button;
    std::vector<int> selected;
    std::vector<int> hidden;
  };
  // The steps build on each other and can't be reordered: each expectation includes what earlier
  // steps left. Hiding the unselected after rows 1 and 2 were picked hides instances 0 and 3, and
  // those stay hidden in the last step, where an empty row selection selects every instance,
  // hidden ones included.
  const Step steps[] = {
      {"select by row 0", {0}, kSelectByListButton, {1, 0, 0, 1}, {0, 0, 0, 0}},
      {"hide selected", {0}, kHideSelectedButton, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"unhide all", {}, kUnhideAllButton, {1, 0, 0, 1}, {0, 0, 0, 0}},
      {"select by rows 1 and 2", {1, 2}, kSelectByListButton, {0, 1, 1, 0}, {0, 0, 0, 0}},
      {"hide unselected", {1, 2}, kHideUnselectedButton, {0, 1, 1, 0}, {1, 0, 0, 1}},
      {"select by no row", {}, kSelectByListButton, {1, 1, 1, 1}, {1, 0, 0, 1}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // This changes the rows of the list only. The instances keep their own selection until the
    // select button is pressed, which is why unhiding with no row selected still finds instances 0
    // and 3 selected.
    Select(step.rows);
    Command(step.button);
    const std::vector<PaintedInstance> now = Instances(*painter);
    ASSERT_EQ(now.size(), 4u);
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].selected, step.selected[i]) << i;
      EXPECT_EQ(now[i].hidden, step.hidden[i]) << i;
    }
  }
}

TEST_F(PainterRollouts, TheSurfacesRolloutListsAndDeletesTheSurfaces) {
  VerrandorPainterSurfaceDlgProc* surfaces = GetPainterSurfaceDlgProc();
  ASSERT_NE(surfaces->dialog, nullptr);
  EXPECT_EQ(painter->surfacesRollup, surfaces->dialog);
  for (int id : {kPainterSurfaceList, kPainterPickSurfacesButton, kPainterAddSurfacesByListButton,
                 kPainterDeleteSurfacesButton})
    EXPECT_NE(GetDlgItem(surfaces->dialog, id), nullptr) << id;
  // The single row is the plane that the set-up put in entry 0.
  ASSERT_EQ(surfaces->listBox.rowCount, 1);
  // A surface added to the table elsewhere shows in the open list.
  painter->pblock->SetValue(kPainterSurfaces, 0, MakePlane(10, 10), 1);
  ASSERT_EQ(surfaces->listBox.rowCount, 2);
  // A new entry comes up selected; only the first is to go.
  surfaces->listBox.ClearSelection();
  surfaces->listBox.GetRow(0)->selected = 1;
  // The button acts on the list rows flagged at that moment, here row 0 alone.
  SendMessage(surfaces->dialog, WM_COMMAND, MAKEWPARAM(kPainterDeleteSurfacesButton, BN_CLICKED), 0);
  EXPECT_EQ(surfaces->listBox.rowCount, 1);
  // Deleting empties entry 0 of the table and doesn't move the later entries down. The remaining
  // row is now row 0 but still stands for entry 1, so a row number must not be used as a table
  // index.
  EXPECT_EQ(surfaces->listBox.GetRow(0)->sourceIndex, 1);
  EXPECT_EQ(theHold.UndoCount(), 1);
  // Closing the rollouts releases the buttons and forgets the window.
  host_testing::CloseModifyPanel();
  // These pointers outlive the windows they refer to, so one left set would lead later calls to a
  // destroyed window.
  EXPECT_EQ(surfaces->dialog, nullptr);
  EXPECT_EQ(surfaces->pickButton, nullptr);
  EXPECT_EQ(painter->surfacesRollup, nullptr);
}

TEST_F(PainterRollouts, TheAboutRollupComesAndGoesWithTheOtherRollouts) {
  EXPECT_NE(painter->aboutRollup, nullptr);
  // The about rollup has no map in the parameter block, so the painter has to open it, close it
  // and clear its pointer itself.
  host_testing::CloseModifyPanel();
  EXPECT_EQ(painter->aboutRollup, nullptr);
}


// Every control the painter's block declares is in the rollout of its map, and all six
// rollouts open.
TEST_F(PainterRollouts, EveryRolloutHoldsTheControlsItsParametersDeclare) {
  const ParamBlockDesc2* desc = painter->pblock->GetDesc();
  // The rollout windows are taken from the block's maps and not from the dialog procedures, so all
  // six are checked in the same way.
  for (MapID map = 0; map < 6; ++map) {
    SCOPED_TRACE(testing::Message() << "map " << map);
    const IParamMap2* rollout = painter->pblock->GetMap(map);
    ASSERT_NE(rollout, nullptr);
    ASSERT_NE(rollout->GetHWnd(), nullptr);
    int controls = 0;
    for (int i = 0; i < desc->Count(); ++i) {
      const ParamDef& def = desc->GetParamDefByIndex(i);
      // Control ids repeat between rollouts, so each parameter is looked for only in the window of
      // its own map. A match in another window would prove nothing.
      if (def.map != map) continue;
      for (int id : def.control.ids) {
        EXPECT_NE(GetDlgItem(rollout->GetHWnd(), id), nullptr) << def.internalName << " control " << id;
        ++controls;
      }
    }
    // The surfaces map holds just the surface table, which declares no controls. For the other
    // maps the count must be above 0, or the loop would pass without having checked anything.
    if (map != kPainterMapSurfaces) {
      EXPECT_GT(controls, 0);
    }
  }
}


// A painter whose rollouts are closed changes level without reaching the buttons of the
// rollouts open for another painter.
TEST_F(PainterRollouts, APainterWithClosedRolloutsLeavesTheOpenRolloutsButtonsAlone) {
  // This painter is never shown in the panel, while Item keeps reading the rollout that is open
  // for the first one.
  VerrandorPainter* other = MakePainter();
  XFormModes modes;
  // The open painter is at level 0, so its buttons are disabled and have to stay so while the
  // other one enters level 1.
  other->ActivateSubobjSel(1, modes);
  for (int id : {kSelectByListButton, kHideSelectedButton, kHideUnselectedButton, kUnhideAllButton})
    EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
  other->ActivateSubobjSel(0, modes);
  // Now the reverse: the open painter is at level 1 with its buttons enabled. The other one enters
  // and leaves, and its leaving must not disable them.
  core->SetSubObjectLevel(1);
  other->ActivateSubobjSel(1, modes);
  other->ActivateSubobjSel(0, modes);
  for (int id : {kSelectByListButton, kHideSelectedButton, kHideUnselectedButton, kUnhideAllButton})
    EXPECT_TRUE(IsWindowEnabled(Item(id))) << id;
}

}  // namespace
}  // namespace verrandor
