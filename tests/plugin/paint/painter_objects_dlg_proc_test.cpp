// The "Paint Objects" rollout: its list of sources, and the Paint and Erase buttons that make
// the brush modes current and show their state.
#include <gtest/gtest.h>

#include <functional>

#include "host/custcont.h"
#include "host/hold.h"
#include "host/host_testing.h"
#include "lists/list_box_classes.h"
#include "host/mouse_driver.h"
#include "host/viewexp.h"
#include "paint/brush_cursor.h"
#include "paint/brush_modes.h"
#include "paint/object_modifier.h"
#include "paint/painter_objects_dlg_proc.h"
#include "painter_test_support.h"
#include "win/win_testing.h"

namespace verrandor {
namespace {

// Opens the rollout on a painter with a surface and two sources, so the tests can click its real
// buttons and drag in a view. The list classes must be registered before BeginEditParams, because
// the dialog is created there and its list control needs its window class.
class PaintObjectsRollout : public painter_test::PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    // In the plug-in file its entry point registers the list classes; here the program does.
    for (const ListBoxWindowClass& listClass : kListBoxWindowClasses) {
      WNDCLASS windowClass{};
      windowClass.lpfnWndProc = listClass.procedure;
      windowClass.lpszClassName = listClass.className;
      RegisterClass(&windowClass);
    }
    host_testing::ResetUserInterface();
    core = GetCOREInterface();
    view = &core->GetActiveViewExp();
    view->SetWindowSize(200, 200);
    view->SetAxisView(AxisView::kTop, Point3(0, 0, 100), 100.0f);
    painter = MakePainter();
    painter->pblock->SetValue(kPainterSurfaces, 0, MakePlane(60, 60), 0);
    // Entries 0 and 3 leave a gap, so a row's number and its entry's number differ for the second
    // source.
    SetSources(*painter, {{0, MakeBox(2, 2, 2)}, {3, MakeBox(1, 1, 1)}});
    painter->BeginEditParams(core, 0, nullptr);
    dialog = painter->objectsRollup;
  }
  void TearDown() override {
    // A test may have closed the rollouts itself, which leaves objectsRollup null, so they are not
    // closed twice.
    if (painter->objectsRollup != nullptr) painter->EndEditParams(core, 0, nullptr);
    // The brush cursor is a global, so it is put back to its default state before the next test.
    brushCursor = BrushCursor();
    host_testing::ResetUserInterface();
    PainterTest::TearDown();
  }
  // ASSERT_TRUE returns only from this helper. A failed click is reported, but the calling test
  // carries on.
  void Click(int id) { ASSERT_TRUE(win_testing::ClickWindow(GetDlgItem(dialog, id), 1, 1)); }
  // Each button interface obtained is released again, and a control without one counts as not
  // checked.
  bool Checked(int id) {
    ICustButton* button = GetICustButton(GetDlgItem(dialog, id));
    const bool checked = button != nullptr && button->IsChecked();
    ReleaseICustButton(button);
    return checked;
  }
  // 0 no brush mode, 1 paint, 2 erase; and the buttons agree.
  int Current() {
    const CommandMode* mode = core->GetCommandMode();
    // The null mode is ruled out first, so it can't match a brush mode that doesn't exist yet. A
    // mode that is neither of the two gives -1, for which both buttons must be up and the cursor
    // must report 0.
    const int which = mode == nullptr ? 0 : mode == ExistingPaintCommandMode() ? 1 : mode == ExistingEraseCommandMode() ? 2 : -1;
    EXPECT_EQ(Checked(kPaintButton), which == 1);
    EXPECT_EQ(Checked(kEraseButton), which == 2);
    EXPECT_EQ(brushCursor.activeBrushMode, which < 0 ? 0 : which);
    return which;
  }

  Interface* core = nullptr;
  ViewExp* view = nullptr;
  VerrandorPainter* painter = nullptr;
  HWND dialog = nullptr;
};

TEST_F(PaintObjectsRollout, TheTemplateHoldsTheListTheListButtonsAndTheBrushButtons) {
  ASSERT_NE(dialog, nullptr);
  for (int id : {kPainterObjectList, kPainterPickObjectsButton, kPainterAddByListButton, kPainterDeleteObjectsButton,
                 kPaintButton, kEraseButton})
    EXPECT_NE(GetDlgItem(dialog, id), nullptr) << id;
  const VerrandorPainterObjectDlgProc* proc = GetPainterObjectDlgProc();
  ASSERT_EQ(proc->listBox.rowCount, 2);
  EXPECT_EQ(proc->listBox.rows[0].sourceIndex, 0);
  // Entries without a node get no row, so the second row names entry 3 and not 1.
  EXPECT_EQ(proc->listBox.rows[1].sourceIndex, 3);
}

TEST_F(PaintObjectsRollout, ThePaintAndEraseButtonsEnterAndLeaveTheModes) {
  struct Step {
    const char* what;
    std::function<void()> act;
    int current;
  };
  host_testing::MouseDriver mouse(view->GetHWnd());
  // The steps run in order, each from the state the one before left. A button enters its mode,
  // switches over from the other one, or leaves its own when clicked again. Leaving by a right
  // click or another mode must release the buttons too.
  const Step steps[] = {
      {"Paint", [&] { Click(kPaintButton); }, 1},
      {"Erase while painting", [&] { Click(kEraseButton); }, 2},
      {"Erase again", [&] { Click(kEraseButton); }, 0},
      {"Paint", [&] { Click(kPaintButton); }, 1},
      {"Paint again", [&] { Click(kPaintButton); }, 0},
      {"Erase", [&] { Click(kEraseButton); }, 2},
      {"a right click", [&] { mouse.RightClick({100, 100}); }, 0},
      {"Paint", [&] { Click(kPaintButton); }, 1},
      {"another mode", [&] { core->SetCommandMode(nullptr); }, 0},
  };
  ASSERT_EQ(Current(), 0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(Current(), step.current);
  }
  // The paint mode works on this painter with the rollout's list.
  Click(kPaintButton);
  // The drag runs through the middle of the 200 by 200 view, over the painted plane. The whole
  // stroke makes one undo step, however many instances it places.
  mouse.Drag({{40, 100}, {80, 100}, {120, 100}, {160, 100}});
  EXPECT_GT(painter->instanceCount, 0);
  EXPECT_EQ(theHold.UndoCount(), 1);
}

TEST_F(PaintObjectsRollout, ClosingTheRolloutsEndsTheModeAndDropsTheStrokeInProgress) {
  Click(kPaintButton);
  host_testing::MouseDriver mouse(view->GetHWnd());
  // The button stays down through the moves, so the stroke is still a pending edit when the
  // rollouts close.
  mouse.Press({40, 100});
  for (int x = 45; x <= 160; x += 5) mouse.Move({x, 100});
  ASSERT_NE(painter->PendingEdit(), nullptr);
  painter->EndEditParams(core, 0, nullptr);
  EXPECT_EQ(core->GetCommandMode(), nullptr);
  EXPECT_EQ(brushCursor.activeBrushMode, kNoBrushMode);
  EXPECT_EQ(pendingModifier, nullptr);
  // The release arrives after the mode has ended and must not complete the stroke: no instances
  // and no undo step remain.
  mouse.Release({160, 100});
  EXPECT_EQ(painter->instanceCount, 0);
  EXPECT_EQ(theHold.UndoCount(), 0);
}

}  // namespace
}  // namespace verrandor
