#include <gtest/gtest.h>

#include <algorithm>

#include "host/custcont.h"
#include "host/hold.h"
#include "host/host_testing.h"
#include "host/interface.h"
#include "host/mtl_param_dlg.h"
#include "param_block_fixture.h"
#include "win/win_testing.h"

namespace testblock {
namespace {

class CountingDlgProc : public ParamMap2UserDlgProc {
 public:
  INT_PTR DlgProc(TimeValue, IParamMap2*, HWND, UINT, WPARAM, LPARAM) override { return 0; }
  void DeleteThis() override { ++deleted; }
  int deleted = 0;
};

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
    ASSERT_NE(map, nullptr) << "map " << e.map;
    EXPECT_EQ(map->GetDialogID(), e.dialog);
    EXPECT_STREQ(map->GetTitle(), e.title);
    EXPECT_EQ(map->IsRolledUp(), e.rolledUp);
    EXPECT_EQ(map->GetParamBlock(), block);
  }
  EXPECT_EQ(desc->EditedBlock(), block);

  desc->SetUserDlgProc(1, &proc);
  EXPECT_EQ(block->GetMap(1)->GetUserDlgProc(), &proc);
  EXPECT_EQ(desc->GetUserDlgProc(1), &proc);
  EXPECT_EQ(block->GetMap(0)->GetUserDlgProc(), nullptr);
  desc->SetUserDlgProc(7, &proc);  // no such rollout: nothing happens

  CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
  EXPECT_EQ(block->GetMap(1), nullptr);
  EXPECT_EQ(desc->EditedBlock(), nullptr);
  EXPECT_EQ(proc.deleted, 1) << "the closing map hands its procedure DeleteThis";
  desc->SetUserDlgProc(1, nullptr);
}

TEST_F(ParamMaps, InvalidateUIReachesTheRolloutOfTheParameterAndToleratesAnyId) {
  desc->InvalidateUI(kSize, -1);  // nothing open: nothing to refresh
  CurrentClassDesc()->BeginEditParams(ip, object, 0, nullptr);
  IParamMap2* base = block->GetMap(0);
  IParamMap2* scale = block->GetMap(2);
  for (ParamID id : {ParamID(0), ParamID(-1), ParamID(-32768), ParamID(74), ParamID(9999)})
    desc->InvalidateUI(id, -1);
  EXPECT_EQ(base->ParamInvalidations(), 1) << "only id 0, which belongs to map 0";
  EXPECT_EQ(scale->ParamInvalidations(), 0);

  desc->InvalidateUI(kSwitches, 2);
  int tab = 0;
  EXPECT_EQ(scale->LastInvalidatedID(&tab), kSwitches);
  EXPECT_EQ(tab, 2);
  EXPECT_EQ(base->ParamInvalidations(), 1);

  block->ResetAll(TRUE, TRUE);
  EXPECT_EQ(base->FullInvalidations(), 1);
  CurrentClassDesc()->InvalidateUI();
  EXPECT_EQ(scale->FullInvalidations(), 2);
  CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
}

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
                                                    {SPINNERWINDOWCLASS, 1066, "", 54, 24, 10, 16, 0}}}},
                                        .strings = {}};
const ResourceRegistration rolloutRegistration(kRolloutResources);

class LoggingDlgProc : public ParamMap2UserDlgProc {
 public:
  INT_PTR DlgProc(TimeValue, IParamMap2* map, HWND window, UINT message, WPARAM wParam, LPARAM) override {
    log.push_back(message);
    if (message == WM_INITDIALOG) {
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
  HWND window = block->GetMap(1)->GetHWnd();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, 7)));

  desc->SetUserDlgProc(1, &proc);
  desc->SetUserDlgProc(1, &proc);
  EXPECT_EQ(proc.log, std::vector<UINT>{WM_INITDIALOG}) << "once, when the procedure arrives";
  SendMessage(window, WM_COMMAND, 7, 0);
  EXPECT_EQ(proc.lastCommand, 7);

  CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_NE(std::find(proc.log.begin(), proc.log.end(), WM_DESTROY), proc.log.end());
  EXPECT_EQ(proc.log.back(), 0u) << "the window goes before DeleteThis";
  desc->SetUserDlgProc(1, nullptr);
}

TEST_F(ParamMaps, ABoundSpinnerShowsItsParameterAndChangesItAsOneUndoStep) {
  block->SetValue(kCount, 0, 120);
  CurrentClassDesc()->BeginEditParams(ip, object, 0, nullptr);
  const HWND window = block->GetMap(1)->GetHWnd();
  ASSERT_NE(window, nullptr);
  ISpinnerControl* spinner = GetISpinner(GetDlgItem(window, 1066));
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->GetIVal(), 120) << "shown when the rollout opens";
  theHold.ResetAll();

  // Typed and entered: one step, the value clamped to the parameter's range.
  ASSERT_TRUE(host_testing::TypeInCustEdit(GetDlgItem(window, 1065), "70000", true));
  EXPECT_EQ(block->GetInt(kCount), 65535);
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(std::string(theHold.UndoName(0).data()), "Parameter Change");

  // Dragged: one step for the whole drag.
  win_testing::SendMouse(GetDlgItem(window, 1066), WM_LBUTTONDOWN, 5, 12);
  win_testing::SendMouse(GetDlgItem(window, 1066), WM_MOUSEMOVE, 5, 14);
  win_testing::SendMouse(GetDlgItem(window, 1066), WM_MOUSEMOVE, 5, 16);
  win_testing::SendMouse(GetDlgItem(window, 1066), WM_LBUTTONUP, 5, 16);
  EXPECT_LT(block->GetInt(kCount), 65535);
  EXPECT_EQ(theHold.UndoCount(), 2);

  // Undo restores the parameter; the refreshed map shows it.
  theHold.Undo();
  theHold.Undo();
  EXPECT_EQ(block->GetInt(kCount), 120);
  block->GetMap(1)->Invalidate(kCount);
  EXPECT_EQ(spinner->GetIVal(), 120);
  ReleaseISpinner(spinner);
  CurrentClassDesc()->EndEditParams(ip, object, 0, nullptr);
}

TEST_F(ParamMaps, TheMaterialEditorsDialogHoldsTheRolloutsUntilItIsDeleted) {
  IAutoMParamDlg* dialog = CurrentClassDesc()->CreateParamDlgs(nullptr, nullptr, object);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(desc->EditedBlock(), block);
  ASSERT_NE(block->GetMap(1), nullptr);
  const HWND window = block->GetMap(1)->GetHWnd();
  dialog->DeleteThis();
  EXPECT_EQ(desc->EditedBlock(), nullptr);
  EXPECT_EQ(block->GetMap(1), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(CurrentClassDesc()->CreateParamDlgs(nullptr, nullptr, nullptr), nullptr);
}

TEST(CoreInterface, KeepsTheCurrentTime) {
  Interface* core = GetCOREInterface();
  core->SetTime(4800);
  EXPECT_EQ(core->GetTime(), 4800);
  core->SetTime(0);
}

}  // namespace
}  // namespace testblock
