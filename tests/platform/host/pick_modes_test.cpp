// Pick modes, PickNode, the select-by-name dialog and the custom button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/custcont.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/object.h"
#include "host/pick_mode.h"
#include "host/primitive_objects.h"
#include "support/fresh_host.h"
#include "win/win_testing.h"

namespace {

// A pick mode that logs what the host asks of it.
class LoggingPickMode : public PickModeCallback, public PickNodeCallback {
 public:
  // Passes itself to PickNode as the filter, so Filter decides which nodes count as hits. A true
  // answer leads the host to call Pick; on a miss Pick is not called, which the logs in the tests
  // show.
  BOOL HitTest(IObjParam* ip, HWND hWnd, ViewExp*, IPoint2 m, int) override {
    log.push_back("HitTest");
    return ip->PickNode(hWnd, m, this) != nullptr;
  }
  BOOL Pick(IObjParam*, ViewExp* vpt) override {
    // Relies on the closest hit that PickNode stored in the view during HitTest. It must be
    // present here, as it is dereferenced unchecked.
    log.push_back("Pick " + Utf8String(vpt->GetClosestHit()->nodeRef->GetName()));
    return endOnPick;
  }
  BOOL RightClick(IObjParam*, ViewExp*) override {
    log.push_back("RightClick");
    return TRUE;
  }
  void EnterMode(IObjParam*) override { log.push_back("EnterMode"); }
  void ExitMode(IObjParam*) override { log.push_back("ExitMode"); }
  // Refuses a single node; with refused left null every real node is accepted.
  BOOL Filter(INode* node) override { return refused != node; }

  std::vector<std::string> log;
  BOOL endOnPick = FALSE;
  INode* refused = nullptr;
};

class PickModes : public FreshHost {
 protected:
  // A box of the size at (x, y) on the ground, standing up to `height`.
  INode* Box(const char* name, float x, float y, float size, float height) {
    auto* box = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
    IParamBlock2* block = box->GetParamBlock(0);
    block->SetValue(kBoxLength, 0, size);
    block->SetValue(kBoxWidth, 0, size);
    block->SetValue(kBoxHeight, 0, height);
    INode* node = core->CreateObjectNode(box);
    node->SetName(HostString(name).c_str());
    node->SetNodeTM(0, TransMatrix(Point3(x, y, 0)));
    return node;
  }
  Interface* core = GetCOREInterface();
  LoggingPickMode mode;
};

TEST_F(PickModes, EnteringEndsTheModeBeforeAndClearingEndsItAtOnce) {
  LoggingPickMode other;
  core->SetPickMode(&mode);
  // Setting a new mode must send ExitMode to the old one, with no ClearPickMode in between.
  core->SetPickMode(&other);
  EXPECT_EQ(mode.log, (std::vector<std::string>{"EnterMode", "ExitMode"}));
  EXPECT_EQ(core->GetCurPickMode(), &other);
  // Also needed for lifetime: `other` is a local, so the host must let go of it before the test
  // returns.
  core->ClearPickMode();
  EXPECT_EQ(other.log.back(), "ExitMode");
  EXPECT_EQ(core->GetCurPickMode(), nullptr);
  EXPECT_FALSE(host_testing::ClickViewport(IPoint2(0, 0))) << "no mode: a click picks nothing";
}

TEST_F(PickModes, AClickHitTestsThenPicksAndARightClickEnds) {
  Box("Rock", 100, -50, 10, 5);
  core->SetPickMode(&mode);
  // Viewport y runs opposite to world y: the box at y = -50 is hit by a click at y = 50.
  EXPECT_TRUE(host_testing::ClickViewport(IPoint2(100, 50)));
  EXPECT_FALSE(host_testing::ClickViewport(IPoint2(300, 50))) << "empty space";
  EXPECT_EQ(mode.log, (std::vector<std::string>{"EnterMode", "HitTest", "Pick Rock", "HitTest"}));
  // The second click missed, and a miss must clear the hit left by the first one, or a caller
  // would see Rock again.
  EXPECT_EQ(core->GetActiveViewExp().GetClosestHit(), nullptr);
  host_testing::RightClickViewport();
  EXPECT_EQ(core->GetCurPickMode(), nullptr);
  EXPECT_EQ(mode.log.back(), "ExitMode");

  // The same mode object is entered again; only the answer from Pick differs from the first round,
  // where the mode stayed on after a hit.
  mode.endOnPick = TRUE;
  core->SetPickMode(&mode);
  host_testing::ClickViewport(IPoint2(100, 50));
  EXPECT_EQ(core->GetCurPickMode(), nullptr) << "a Pick that answers TRUE ends the mode";
}

TEST_F(PickModes, PickNodeTakesTheHighestBoxTheFilterAcceptsAndSkipsHiddenNodes) {
  // Low covers x from -10 to 10 and High from -5 to 15, both y from -10 to 10. At x = 4 they
  // overlap and High wins with height 8 over 2, unless it is refused or hidden; at x = -9 only Low
  // is there, and y = 11 lies outside both. Far is the tallest but never under the point, so
  // height alone must not decide.
  INode* low = Box("Low", 0, 0, 20, 2);
  INode* high = Box("High", 5, 0, 20, 8);
  Box("Far", 200, 0, 20, 50);
  struct Case {
    INode* refused;
    INode* hidden;
    IPoint2 point;
    INode* expected;
  } cases[] = {
      {nullptr, nullptr, {4, 0}, high},  {high, nullptr, {4, 0}, low}, {nullptr, high, {4, 0}, low},
      {nullptr, nullptr, {-9, 0}, low},  {nullptr, nullptr, {4, 11}, nullptr},
  };
  for (const Case& c : cases) {
    mode.refused = c.refused;
    if (c.hidden) c.hidden->Hide(TRUE);
    EXPECT_EQ(core->PickNode(nullptr, c.point, &mode), c.expected) << c.point.x << ", " << c.point.y;
    HitRecord* hit = core->GetActiveViewExp().GetClosestHit();
    EXPECT_EQ(hit ? hit->nodeRef : nullptr, c.expected);
    // Shown again so that the next case starts with all boxes visible.
    if (c.hidden) c.hidden->Hide(FALSE);
  }
}

// Lets a test switch between the two ways of delivering a choice: with useProcedure the nodes go
// to proc and end up in `chosen`, without it the host selects them in the scene.
class ChoosingCallback : public HitByNameDlgCallback {
 public:
  const MCHAR* dialogTitle() override { return _M("Choose"); }
  int filter(INode* node) override { return Utf8String(node->GetName()) != "Refused"; }
  BOOL useProc() override { return useProcedure; }
  void proc(INodeTab& nodes) override {
    for (INode* node : nodes) chosen.push_back(Utf8String(node->GetName()));
  }
  BOOL doCustomHilite() override { return TRUE; }
  // Marks the entries that are highlighted when the dialog opens, which the record reports as
  // preselected.
  BOOL doHilite(INode* node) override { return Utf8String(node->GetName()) == "B"; }
  BOOL showHiddenAndFrozen() override { return showHidden; }
  std::vector<std::string> chosen;
  BOOL useProcedure = TRUE, showHidden = TRUE;
};

TEST_F(PickModes, TheSelectByNameDialogOffersFilteredNodesAndHandsOverTheChoice) {
  Box("A", 0, 0, 1, 1);
  Box("B", 0, 0, 1, 1);
  Box("Refused", 0, 0, 1, 1);
  Box("Hidden", 0, 0, 1, 1)->Hide(TRUE);
  ChoosingCallback callback;
  EXPECT_FALSE(core->DoHitByNameDialog(&callback)) << "no choice: cancelled";
  EXPECT_TRUE(callback.chosen.empty());
  const host_testing::HitByNameRecord& shown = host_testing::LastHitByNameDialog();
  EXPECT_EQ(shown.title, "Choose");
  EXPECT_EQ(shown.offered, (std::vector<std::string>{"A", "B", "Hidden"}));
  EXPECT_EQ(shown.preselected, std::vector<std::string>{"B"});

  // Names a node that the filter kept out and gives the others in reverse order, so the result
  // shows both that Refused is dropped and that the dialog's order is used.
  host_testing::SetHitByNameChoice({"Hidden", "Refused", "A"});
  EXPECT_TRUE(core->DoHitByNameDialog(&callback));
  EXPECT_EQ(callback.chosen, (std::vector<std::string>{"A", "Hidden"})) << "in list order, offered nodes only";

  callback.useProcedure = FALSE;
  // Hidden is no longer offered, so of the two names chosen next only B can be selected and the
  // count is 1.
  callback.showHidden = FALSE;
  host_testing::SetHitByNameChoice({"B", "Hidden"});
  EXPECT_TRUE(core->DoHitByNameDialog(&callback));
  ASSERT_EQ(core->GetSelNodeCount(), 1) << "without a procedure the host selects the choice";
  EXPECT_STREQ(core->GetSelNode(0)->GetName(), _M("B"));
}

// A window procedure is a plain function with no object behind it, so the commands go into a
// static vector.
struct CommandLog {
  static inline std::vector<WPARAM> commands;
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands.push_back(wParam);
    return DefWindowProc(window, message, wParam, lParam);
  }
};

TEST_F(PickModes, ACustomButtonReportsClicksAndKeepsItsCheckState) {
  WNDCLASS parentClass{};
  parentClass.lpfnWndProc = CommandLog::Proc;
  parentClass.lpszClassName = "ButtonParent";
  RegisterClass(&parentClass);
  HWND parent = CreateWindowEx(0, "ButtonParent", "", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND window = CreateWindowEx(0, CUSTBUTTONWINDOWCLASS, "Pick", WS_CHILD | WS_VISIBLE, 0, 0, 48, 20, parent,
                               reinterpret_cast<HMENU>(1171), nullptr, nullptr);
  ICustButton* button = GetICustButton(window);
  ASSERT_NE(button, nullptr);
  // A window of another class has no button interface, so the answer is null and not a wrong cast.
  EXPECT_EQ(GetICustButton(parent), nullptr);
  button->SetType(CBT_CHECK);
  button->SetCheck(TRUE);
  win_testing::ClickWindow(window, 2, 2);
  // A single entry shows that SetCheck sent no command; only the click did. The low word is the
  // button's id, 1171, and the high word the notification code.
  EXPECT_EQ(CommandLog::commands, std::vector<WPARAM>{MAKEWPARAM(1171, BN_CLICKED)});
  EXPECT_TRUE(button->IsChecked()) << "its owner decides the check";
  button->Disable();
  win_testing::ClickWindow(window, 2, 2);
  EXPECT_EQ(CommandLog::commands.size(), 1u);
  // Release first, then destroy the parent, which takes the child button with it. The class goes
  // last, since it cannot be unregistered while a window of it exists.
  ReleaseICustButton(button);
  DestroyWindow(parent);
  UnregisterClass("ButtonParent", nullptr);
}

}  // namespace
