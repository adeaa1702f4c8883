/*
 * Tests how a parameter block's rollouts are opened, tied to window controls, refreshed and
 * closed. BeginEditParams on the class descriptor gives the block one map per rollout, and
 * EndEditParams, another object's BeginEditParams or deletion of the block takes them away again.
 * While a rollout is open, the tests work its controls by simulated input and compare three
 * things: the value in the block, what the control shows, and the steps counted by theHold. Undo
 * counts are absolute, so the hold is reset after setup and before the first counted edit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "host/custcont.h"
#include "host/hold.h"
#include "host/host_maps.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/object.h"
#include "host/pick_mode.h"
#include "host/primitive_objects.h"
#include "host/texmap.h"
#include "host/mtl_param_dlg.h"
#include "param_block_fixture.h"
#include "win/win_testing.h"

namespace testblock {
namespace {

// Lives on the test's stack, so DeleteThis only counts the call instead of freeing the object.
// That lets a test check that the closing map released its procedure exactly once.
class CountingDlgProc : public ParamMap2UserDlgProc {
 public:
  INT_PTR DlgProc(TimeValue, IParamMap2*, HWND, UINT, WPARAM, LPARAM) override { return 0; }
  void DeleteThis() override { ++deleted; }
  int deleted = 0;
};

// The member initialisers run when the fixture is constructed, before SetUp, so desc and ip can
// already be used in a derived SetUp.
class ParamMaps : public BlockTest {
 protected:
  ParamBlockDesc2* desc = CurrentClassDesc()->GetParamBlockDesc(0);
  IObjParam* ip = GetCOREInterface();
};

TEST_F(ParamMaps, MakeAutoParamBlocksPutsTheBlockIntoItsReference) {
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetDesc(), desc);
  EXPECT_EQ(object->GetReference(0), block);
  EXPECT_EQ(block->GetDependent(0), object);
}

TEST_F(ParamMaps, BeginEditParamsOpensTheRolloutsAndEndEditParamsClosesThem) {
  CountingDlgProc proc;
  EXPECT_EQ(block->GetMap(0), nullptr);
  // Maps exist only between this call and EndEditParams: GetMap is null just before it and null
  // again after the end.
  CurrentClassDesc()->BeginEditParams(ip, object, 0, nullptr);
  struct Expected {
    MapID map;
    int dialog;
    const char* title;
    BOOL rolledUp;
  };
  for (const Expected& e : std::vector<Expected>{{0, 114, "Base Param", FALSE},
                                                 {1, 138, "Distribution", FALSE},
                                                 {2, 137, "Scale", TRUE}}) {
    IParamMap2* map = block->GetMap(e.map);
    // Stops the test before a missing map is dereferenced; the streamed id tells which row of the
    // table failed.
    ASSERT_NE(map, nullptr) << "map " << e.map;
    EXPECT_EQ(map->GetDialogID(), e.dialog);
    EXPECT_EQ(Utf8String(map->GetTitle()), e.title);
    EXPECT_EQ(map->IsRolledUp(), e.rolledUp);
    EXPECT_EQ(map->GetParamBlock(), block);
  }
  EXPECT_EQ(desc->EditedBlock(), block);

  // Setting the procedure through the descriptor reaches the map that is already open, and only
  // that one: map 0 keeps a null procedure.
  desc->SetUserDlgProc(1, &proc);
  EXPECT_EQ(block->GetMap(1)->GetUserDlgProc(), &proc);
  EXPECT_EQ(desc->GetUserDlgProc(1), &proc);
  EXPECT_EQ(block->GetMap(0)->GetUserDlgProc(), nullptr);
  desc->SetUserDlgProc(7, &proc);  // no such rollout: nothing happens

  CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
  EXPECT_EQ(block->GetMap(1), nullptr);
  EXPECT_EQ(desc->EditedBlock(), nullptr);
  EXPECT_EQ(proc.deleted, 1) << "the closing map hands its procedure DeleteThis";
  // Takes the address of the local proc out of the descriptor before proc goes out of scope.
  desc->SetUserDlgProc(1, nullptr);
}

TEST_F(ParamMaps, InvalidateUIReachesTheRolloutOfTheParameterAndToleratesAnyId) {
  desc->InvalidateUI(kSize, -1);  // nothing open: nothing to refresh
  CurrentClassDesc()->BeginEditParams(ip, object, 0, nullptr);
  IParamMap2* base = block->GetMap(0);
  IParamMap2* scale = block->GetMap(2);
  // Ids that are negative or beyond the block's parameters must pass without effect. Of the five
  // calls only the one with id 0 reaches the base map, and none reaches the scale map.
  for (ParamID id : {ParamID(0), ParamID(-1), ParamID(-32768), ParamID(74), ParamID(9999)})
    desc->InvalidateUI(id, -1);
  EXPECT_EQ(base->ParamInvalidations(), 1) << "only id 0, which belongs to map 0";
  EXPECT_EQ(scale->ParamInvalidations(), 0);

  // The second argument is the tab index, which the map hands back together with the id. The base
  // count staying at 1 shows that only the rollout owning the parameter is refreshed.
  desc->InvalidateUI(kSwitches, 2);
  int tab = 0;
  EXPECT_EQ(scale->LastInvalidatedID(&tab), kSwitches);
  EXPECT_EQ(tab, 2);
  EXPECT_EQ(base->ParamInvalidations(), 1);

  block->ResetAll(TRUE, TRUE);
  EXPECT_EQ(base->FullInvalidations(), 1);
  CurrentClassDesc()->InvalidateUI();
  // ResetAll and the class-wide InvalidateUI each refresh whole maps, so this map has seen two
  // full invalidations, while the parameter counts above track single ids separately.
  EXPECT_EQ(scale->FullInvalidations(), 2);
  CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
}

// Both objects share one descriptor, and EditedBlock holds a single block. Opening the second
// object therefore has to close the first one's maps without an EndEditParams for it.
TEST_F(ParamMaps, OpeningAnotherObjectClosesTheFirstObjectsRollouts) {
  TestObject second;
  CurrentClassDesc()->BeginEditParams(ip, object, 0, nullptr);
  CurrentClassDesc()->BeginEditParams(ip, &second, 0, nullptr);
  EXPECT_EQ(block->GetMap(0), nullptr);
  EXPECT_NE(second.pblock->GetMap(0), nullptr);
  EXPECT_EQ(desc->EditedBlock(), second.pblock);
  CurrentClassDesc()->EndEditParams(ip, &second, 0, nullptr);
  EXPECT_EQ(desc->EditedBlock(), nullptr);
}

TEST_F(ParamMaps, ABlockDeletedWhileItsRolloutsAreOpenLeavesNoneBehind) {
  // Allocated with new because DeleteThis ends its life in the middle of the test. There is no
  // EndEditParams: the deletion alone must clear EditedBlock, and the later InvalidateUI must not
  // reach a map of the dead block.
  auto* doomed = new TestObject;
  CurrentClassDesc()->BeginEditParams(ip, doomed, 0, nullptr);
  doomed->DeleteThis();
  EXPECT_EQ(desc->EditedBlock(), nullptr);
  desc->InvalidateUI(kSize);
}

// The "Distribution" rollout of the test block has a template in this program's resources.
const ModuleResources kRolloutResources{.dialogs = {{138,
                                                   "Distribution",
                                                   160,
                                                   80,
                                                   0,
                                                   {{"Button", 7, "Go", 4, 4, 50, 16, 0},
                                                    {CUSTEDITWINDOWCLASS, 1065, "", 4, 24, 50, 16, 0},
                                                    {SPINNERWINDOWCLASS, 1066, "", 54, 24, 10, 16, 0},
                                                    {CUSTBUTTONWINDOWCLASS, 1022, "None", 4, 44, 70, 16, 0},
                                                    {CUSTBUTTONWINDOWCLASS, 1023, "None", 80, 44, 70, 16, 0},
                                                    {COLORSWATCHWINDOWCLASS, 1024, "", 4, 62, 30, 14, 0}}}},
                                        .strings = {}};
// Registered during static initialisation, so the template is there before any test runs. It has
// to follow kRolloutResources, since objects in one source file are initialised in the order of
// their definitions.
const ResourceRegistration rolloutRegistration(kRolloutResources);

// Logs each message it is sent, and DeleteThis appends a 0 to the same log. One vector thus shows
// the order of window messages and release, which separate counters could not.
class LoggingDlgProc : public ParamMap2UserDlgProc {
 public:
  INT_PTR DlgProc(TimeValue, IParamMap2* map, HWND window, UINT message, WPARAM wParam, LPARAM) override {
    log.push_back(message);
    if (message == WM_INITDIALOG) {
      // The map must already know its window when WM_INITDIALOG arrives, as a procedure may ask
      // the map for it there.
      EXPECT_EQ(map->GetHWnd(), window);
    }
    if (message == WM_COMMAND) lastCommand = LOWORD(wParam);
    return message == WM_COMMAND;
  }
  void DeleteThis() override { log.push_back(0); }
  std::vector<UINT> log;
  int lastCommand = 0;
};

TEST_F(ParamMaps, ARolloutWithATemplateHasAWindowThatTalksToItsProcedure) {
  LoggingDlgProc proc;
  CurrentClassDesc()->BeginEditParams(ip, object, 0, nullptr);
  EXPECT_EQ(block->GetMap(0)->GetHWnd(), nullptr) << "dialog 114 has no template here";
  // The plain handle is kept because the map is gone after EndEditParams, while IsWindow can still
  // be asked about the handle.
  HWND window = block->GetMap(1)->GetHWnd();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, 7)));

  desc->SetUserDlgProc(1, &proc);
  // Setting the same procedure a second time must not initialise it again, so the log still holds
  // a single WM_INITDIALOG.
  desc->SetUserDlgProc(1, &proc);
  EXPECT_EQ(proc.log, std::vector<UINT>{WM_INITDIALOG}) << "once, when the procedure arrives";
  // SendMessage returns only after the window has handled the message, so lastCommand can be read
  // on the next line.
  SendMessage(window, WM_COMMAND, 7, 0);
  EXPECT_EQ(proc.lastCommand, 7);

  CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_NE(std::find(proc.log.begin(), proc.log.end(), WM_DESTROY), proc.log.end());
  EXPECT_EQ(proc.log.back(), 0u) << "the window goes before DeleteThis";
  desc->SetUserDlgProc(1, nullptr);
}

TEST_F(ParamMaps, ABoundSpinnerShowsItsParameterAndChangesItAsOneUndoStep) {
  // Set before the rollout opens, so that the 120 can only reach the spinner through the map's own
  // first fill.
  block->SetValue(kCount, 0, 120);
  CurrentClassDesc()->BeginEditParams(ip, object, 0, nullptr);
  const HWND window = block->GetMap(1)->GetHWnd();
  ASSERT_NE(window, nullptr);
  ISpinnerControl* spinner = GetISpinner(GetDlgItem(window, 1066));
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->GetIVal(), 120) << "shown when the rollout opens";
  // Drops whatever the setup recorded, so the counts below start from zero.
  theHold.ResetAll();

  // Typed and entered: one step, the value clamped to the parameter's range.
  ASSERT_TRUE(host_testing::TypeInCustEdit(GetDlgItem(window, 1065), "70000", true));
  // 70000 is above the range, so the block stores the upper limit, 65535.
  EXPECT_EQ(block->GetInt(kCount), 65535);
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Parameter Change");

  // Dragged: one step for the whole drag.
  win_testing::SendMouse(GetDlgItem(window, 1066), WM_LBUTTONDOWN, 5, 12);
  // Two moves take the pointer down from y 12 to 16, which lowers the value. Both fall between
  // button down and button up, so the count goes from 1 to 2 and not to 3.
  win_testing::SendMouse(GetDlgItem(window, 1066), WM_MOUSEMOVE, 5, 14);
  win_testing::SendMouse(GetDlgItem(window, 1066), WM_MOUSEMOVE, 5, 16);
  win_testing::SendMouse(GetDlgItem(window, 1066), WM_LBUTTONUP, 5, 16);
  EXPECT_LT(block->GetInt(kCount), 65535);
  EXPECT_EQ(theHold.UndoCount(), 2);

  // Undo restores the parameter; the refreshed map shows it.
  theHold.Undo();
  // The first undo takes back the drag and returns to 65535; the second takes back the typed value
  // and returns to 120.
  theHold.Undo();
  EXPECT_EQ(block->GetInt(kCount), 120);
  block->GetMap(1)->Invalidate(kCount);
  EXPECT_EQ(spinner->GetIVal(), 120);
  // The control interface is released while its window still exists, before EndEditParams destroys
  // the rollout.
  ReleaseISpinner(spinner);
  CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
}

// The Distribution rollout open, with its map button 1023, node pick button 1022 and colour
// swatch 1024 bound to Map, Surface and Tint.
class BoundButtons : public ParamMaps {
 protected:
  // Order matters: the map classes must be registered before NewMap can create one, and the hold
  // is reset last so that nothing done here counts as a step. A failed ASSERT in SetUp skips the
  // test body, but TearDown still runs.
  void SetUp() override {
    ParamMaps::SetUp();
    RegisterHostMapClasses(ip->GetDllDir().ClassDir());
    CurrentClassDesc()->BeginEditParams(ip, object, 0, nullptr);
    window = block->GetMap(1)->GetHWnd();
    ASSERT_NE(window, nullptr);
    theHold.ResetAll();
  }
  void TearDown() override {
    // A test may already have closed the rollout itself, so the map is checked first. This comes
    // before the base TearDown because it still uses object and block.
    if (block->GetMap(1) != nullptr) CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
    ParamMaps::TearDown();
  }
  Texmap* NewMap(const char* name) {
    auto* map = static_cast<Texmap*>(ip->CreateInstance(TEXMAP_CLASS_ID, CHECKER_MAP_CLASS_ID));
    map->SetName(HostString(name));
    return map;
  }
  // A box of size 10 centred on (x, 0).
  INode* Box(const char* name, float x) {
    auto* box = static_cast<Object*>(ip->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
    box->GetParamBlock(0)->SetValue(kBoxLength, 0, 10.0f);
    box->GetParamBlock(0)->SetValue(kBoxWidth, 0, 10.0f);
    INode* node = ip->CreateObjectNode(box);
    node->SetName(HostString(name).c_str());
    node->SetNodeTM(0, TransMatrix(Point3(x, 0, 0)));
    return node;
  }
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
  // calling test goes on.
  void Click(int id) { ASSERT_TRUE(win_testing::ClickWindow(GetDlgItem(window, id), 1, 1)); }
  std::string Text(int id) {
    char text[64] = {};
    // The buffer limits the result to 63 characters and the terminator, ample for the short names
    // used here.
    GetWindowText(GetDlgItem(window, id), text, sizeof text);
    return text;
  }
  // Fetches the control interface anew for each question and releases it before returning, so no
  // interface outlives a rollout that a test closes.
  bool Pressed(int id) {
    ICustButton* button = GetICustButton(GetDlgItem(window, id));
    const bool pressed = button->IsChecked();
    ReleaseICustButton(button);
    return pressed;
  }
  Color Shown(int id) {
    IColorSwatch* swatch = GetIColorSwatch(GetDlgItem(window, id));
    const Color shown(swatch->GetAColor());
    ReleaseIColorSwatch(swatch);
    return shown;
  }
  // Answers an empty string when there is no step, so UndoName is not asked for an entry that does
  // not exist.
  std::string LastStep() { return theHold.UndoCount() > 0 ? Utf8String(theHold.UndoName(0)) : ""; }

  HWND window = nullptr;
};

TEST_F(BoundButtons, TheMapButtonSetsTheBrowsersChoiceOrADroppedMapAndUndoShowsTheMapBefore) {
  Texmap* rock = NewMap("Rock");
  Texmap* sand = NewMap("Sand");
  EXPECT_EQ(Text(1023), "None");

  // The browser's answer has to be set before the click, because the click opens the browser and
  // acts on the answer at once.
  host_testing::CancelMaterialBrowse();
  Click(1023);
  EXPECT_EQ(host_testing::LastMaterialBrowseFlags(), DWORD(BROWSE_MAPSONLY | BROWSE_INCNONE));
  EXPECT_EQ(block->GetTexmap(kMap), nullptr);
  EXPECT_EQ(theHold.UndoCount(), 0) << "a cancelled browser changes nothing";

  host_testing::SetMaterialBrowseChoice(rock);
  Click(1023);
  EXPECT_EQ(block->GetTexmap(kMap), rock);
  EXPECT_EQ(Text(1023), "Rock");
  EXPECT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(LastStep(), "Parameter Change");

  // A drag from the button carries its map; a map dropped on it replaces it.
  const HWND button = GetDlgItem(window, 1023);
  ICustButton* custom = GetICustButton(button);
  DADMgr* manager = custom->GetDADMgr();
  ReleaseICustButton(custom);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetDragType(button, POINT{1, 1}), TEXMAP_CLASS_ID);
  EXPECT_EQ(manager->GetInstance(button, POINT{1, 1}, TEXMAP_CLASS_ID), rock);
  // The drop claims TEXMAP_CLASS_ID, but the object is no texture map, so the button has to check
  // the object itself. The refusal leaves no undo step: the count reaches 2 only with Sand.
  EXPECT_FALSE(host_testing::DropOnCustButton(button, object, TEXMAP_CLASS_ID)) << "no texture map";
  EXPECT_TRUE(host_testing::DropOnCustButton(button, sand, TEXMAP_CLASS_ID));
  EXPECT_EQ(block->GetTexmap(kMap), sand);
  EXPECT_EQ(Text(1023), "Sand");
  EXPECT_EQ(theHold.UndoCount(), 2);

  // The test makes no Invalidate call here; the button's text must follow undo and redo by itself.
  theHold.Undo();
  EXPECT_EQ(block->GetTexmap(kMap), rock);
  EXPECT_EQ(Text(1023), "Rock") << "undo shows the map before";
  theHold.Redo();
  EXPECT_EQ(Text(1023), "Sand");

  // A null choice is an answer, not a cancel: it clears the parameter, whereas cancelling left it
  // alone.
  host_testing::SetMaterialBrowseChoice(nullptr);
  Click(1023);
  EXPECT_EQ(block->GetTexmap(kMap), nullptr) << "\"None\" clears the map";
  EXPECT_EQ(Text(1023), "None");
}

TEST_F(BoundButtons, ThePickButtonIsPressedWhileItsModeIsOnAndAPickSetsTheNodeAsOneStep) {
  INode* rock = Box("Rock", 100);
  EXPECT_EQ(Text(1022), "None");
  Click(1022);
  PickModeCallback* mode = ip->GetCurPickMode();
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(Pressed(1022));
  // A click that hits nothing is no pick, so the mode stays on and the user can try again.
  EXPECT_FALSE(host_testing::ClickViewport(IPoint2(500, 500))) << "empty space";
  EXPECT_EQ(ip->GetCurPickMode(), mode);

  EXPECT_TRUE(host_testing::ClickViewport(IPoint2(100, 0)));
  EXPECT_EQ(block->GetINode(kSurface), rock);
  EXPECT_EQ(Text(1022), "Rock");
  EXPECT_EQ(ip->GetCurPickMode(), nullptr) << "one pick ends the mode";
  EXPECT_FALSE(Pressed(1022));
  // The box was created after SetUp reset the hold, so a count of 1 also shows that building the
  // node added no step.
  EXPECT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(LastStep(), "Parameter Change");

  theHold.Undo();
  EXPECT_EQ(block->GetINode(kSurface), nullptr);
  EXPECT_EQ(Text(1022), "None");

  // However the mode ends, the button comes up: another click, a right click, another mode,
  // the rollout closing.
  const std::function<void()> endings[] = {
      [&] { Click(1022); },
      [] { host_testing::RightClickViewport(); },
      [&] { ip->ClearPickMode(); },
      [&] { CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr); },
  };
  // Each pass turns the mode on afresh and ends it another way. Closing the rollout must stay last
  // in the list, since it destroys the button that a further pass would click.
  for (size_t i = 0; i < std::size(endings); ++i) {
    Click(1022);
    ASSERT_TRUE(Pressed(1022)) << i;
    const HWND button = GetDlgItem(window, 1022);
    endings[i]();
    EXPECT_EQ(ip->GetCurPickMode(), nullptr) << i;
    // After the rollout closes there is no button left to ask, so the check is made only for the
    // endings that keep the window.
    if (IsWindow(button)) {
      EXPECT_FALSE(Pressed(1022)) << i;
    }
  }
  EXPECT_EQ(block->GetINode(kSurface), nullptr);
}

TEST_F(BoundButtons, TheSwatchShowsTheColourAndAChoiceInItSetsTheColourAsOneStep) {
  EXPECT_EQ(Shown(1024), Color(1, 1, 0));
  ASSERT_TRUE(host_testing::ChooseSwatchColor(GetDlgItem(window, 1024), Color(0.25f, 0.5f, 1.0f)));
  EXPECT_EQ(block->GetColor(kTint), Color(0.25f, 0.5f, 1.0f));
  EXPECT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(LastStep(), "Parameter Change");
  theHold.Undo();
  EXPECT_EQ(block->GetColor(kTint), Color(1, 1, 0));
  EXPECT_EQ(Shown(1024), Color(1, 1, 0)) << "undo shows the colour before";

  // A choice still being made is one step with the final one.
  const HWND swatch = GetDlgItem(window, 1024);
  IColorSwatch* control = GetIColorSwatch(swatch);
  // The three messages stand for a choice in progress, with the flag set only on the last. The
  // block follows every colour at once, yet one undo goes from 0.3 straight back to the starting
  // colour, past 0.2 and 0.1.
  for (const auto& [colour, final] : {std::pair{Color(0.1f, 0, 0), 0}, std::pair{Color(0.2f, 0, 0), 0},
                                      std::pair{Color(0.3f, 0, 0), 1}}) {
    control->SetColor(colour, FALSE);
    // The low word carries the control id and the high word the final flag. It goes to the rollout
    // window, as a notification from a child control would.
    SendMessage(window, CC_COLOR_CHANGE, MAKEWPARAM(1024, final), reinterpret_cast<LPARAM>(swatch));
    EXPECT_EQ(block->GetColor(kTint), colour);
  }
  ReleaseIColorSwatch(control);
  // The step made earlier in this test was undone, so this 1 belongs to the three messages alone.
  EXPECT_EQ(theHold.UndoCount(), 1);
  theHold.Undo();
  EXPECT_EQ(block->GetColor(kTint), Color(1, 1, 0));

  // A change made elsewhere shows when the map is invalidated.
  block->SetValue(kTint, 0, Color(0, 1, 0));
  block->GetMap(1)->Invalidate();
  EXPECT_EQ(Shown(1024), Color(0, 1, 0));
}

TEST_F(ParamMaps, TheMaterialEditorsDialogHoldsTheRolloutsUntilItIsDeleted) {
  IAutoMParamDlg* dialog = CurrentClassDesc()->CreateParamDlgs(nullptr, nullptr, object);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(desc->EditedBlock(), block);
  ASSERT_NE(block->GetMap(1), nullptr);
  const HWND window = block->GetMap(1)->GetHWnd();
  // The dialog owns the open state: deleting it does the work of EndEditParams, including
  // destroying the rollout's window.
  dialog->DeleteThis();
  EXPECT_EQ(desc->EditedBlock(), nullptr);
  EXPECT_EQ(block->GetMap(1), nullptr);
  EXPECT_FALSE(IsWindow(window));
  // Without an object there is nothing to edit, so no dialog is created.
  EXPECT_EQ(CurrentClassDesc()->CreateParamDlgs(nullptr, nullptr, nullptr), nullptr);
}

TEST(CoreInterface, KeepsTheCurrentTime) {
  Interface* core = GetCOREInterface();
  core->SetTime(4800);
  EXPECT_EQ(core->GetTime(), 4800);
  // Puts the time back, as the core interface outlives this test and later ones would otherwise
  // start at 4800.
  core->SetTime(0);
}

}  // namespace
}  // namespace testblock
