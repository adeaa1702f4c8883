// Command modes, the viewports they get, and the mouse driver that plays the user's mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_mode.h"
#include "host/interface.h"
#include "host/mouse_callback.h"
#include "host/mouse_driver.h"
#include "host/pick_mode.h"
#include "support/fresh_host.h"

namespace {

// A mode that records every call it gets, in one log shared by the modes of a test.
class RecordedMode : public CommandMode, public MouseCallBack {
 public:
  // The log is held by reference, so the vector must outlive the mode. The default of two points
  // makes a press and release stroke.
  RecordedMode(std::string name, std::vector<std::string>& log, int points = 2)
      : name(std::move(name)), log(log), points(points) {}
  int Class() override { return PICK_COMMAND; }
  int ID() override { return 92000; }
  // The mode is its own mouse callback, so mouse events arrive at proc below.
  MouseCallBack* MouseProc(int* numPoints) override {
    *numPoints = points;
    return this;
  }
  ChangeForegroundCallback* ChangeFGProc() override { return CHANGE_FG_SELECTED; }
  void EnterMode() override { log.push_back(name + " enter"); }
  void ExitMode() override { log.push_back(name + " exit"); }
  int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) override {
    // The window stays out of the log text, so the expected calls need no handles; tests compare
    // this list separately.
    windows.push_back(hwnd);
    EXPECT_EQ(flags, 0);
    log.push_back(Message(msg) + " " + std::to_string(point) + " " + std::to_string(m.x) + "," +
                  std::to_string(m.y));
    // The mode ends itself from inside its own callback. DeleteMode calls ExitMode before it
    // returns, so the exit is logged after this click. The object must stay alive, because the
    // next line still reads a member.
    if (msg == MOUSE_PROPCLICK && deleteOnRightClick) GetCOREInterface()->DeleteMode(this);
    // Starting at 2, the first call counts to 1 and answers TRUE, and the second reaches 0 and
    // answers FALSE. Later calls go below zero and answer TRUE again. Starting at -1, the count
    // moves away from zero.
    return --answersBeforeFalse != 0;
  }
  static std::string Message(int msg) {
    switch (msg) {
      case MOUSE_POINT: return "point";
      case MOUSE_MOVE: return "move";
      case MOUSE_FREEMOVE: return "free";
      case MOUSE_PROPCLICK: return "prop";
      case MOUSE_ABORT: return "abort";
    }
    return "?";
  }

  std::string name;
  std::vector<std::string>& log;
  int points;
  std::vector<HWND> windows;
  int answersBeforeFalse = -1;  // the call that answers FALSE (counting down to it); -1: never
  bool deleteOnRightClick = false;
};

// Each test ends its modes before they go out of scope.
class CommandModes : public FreshHost {
 protected:
  Interface* core = GetCOREInterface();
  std::vector<std::string> log;
  HWND view = core->GetActiveViewExp().GetHWnd();
};

using Calls = std::vector<std::string>;

TEST_F(CommandModes, SettingAModeEndsThePreviousOneAndDeletingTheCurrentGoesBackToTheDefault) {
  // The modes are locals, and the host is given their addresses, so each must have ended before
  // the test returns.
  RecordedMode a("a", log), b("b", log);
  EXPECT_EQ(core->GetCommandMode(), nullptr) << "the default mode at start";
  core->SetCommandMode(&a);
  core->SetCommandMode(&a);  // already current: nothing
  core->SetCommandMode(&b);
  EXPECT_EQ(core->GetCommandMode(), &b);
  core->DeleteMode(&a);  // not current: left alone
  EXPECT_EQ(core->GetCommandMode(), &b);
  core->DeleteMode(&b);
  EXPECT_EQ(core->GetCommandMode(), nullptr);
  core->SetCommandMode(&a);
  // Resetting the user interface ends the current mode properly, which gives the last exit in the
  // log.
  host_testing::ResetUserInterface();
  EXPECT_EQ(log, (Calls{"a enter", "a exit", "b enter", "b exit", "a enter", "a exit"}));
  EXPECT_EQ(core->GetCommandMode(), nullptr);
}

TEST_F(CommandModes, AModeAsksNotToBeCurrentWhileItEnds) {
  // Logs whether the host still names this mode as current at the time ExitMode runs. The expected
  // answer is gone: the host clears its current mode first and calls ExitMode afterwards.
  struct Asking : RecordedMode {
    using RecordedMode::RecordedMode;
    void ExitMode() override { log.push_back(GetCOREInterface()->GetCommandMode() == this ? "current" : "gone"); }
  } mode("m", log);
  core->SetCommandMode(&mode);
  core->DeleteMode(&mode);
  EXPECT_EQ(log, (Calls{"m enter", "gone"}));
}

TEST_F(CommandModes, APickModeAndACommandModeEndEachOther) {
  // Hits and picks nothing; it is here for its enter and exit entries.
  struct Picking : PickModeCallback {
    std::vector<std::string>* log;
    BOOL HitTest(IObjParam*, HWND, ViewExp*, IPoint2, int) override { return FALSE; }
    BOOL Pick(IObjParam*, ViewExp*) override { return FALSE; }
    void EnterMode(IObjParam*) override { log->push_back("pick enter"); }
    void ExitMode(IObjParam*) override { log->push_back("pick exit"); }
  } pick;
  pick.log = &log;
  RecordedMode mode("m", log);
  core->SetCommandMode(&mode);
  // Pick modes and command modes share one place. Starting either kind ends the other, and the old
  // one's exit is logged before the new one's enter.
  core->SetPickMode(&pick);
  EXPECT_EQ(core->GetCommandMode(), nullptr);
  core->SetCommandMode(&mode);
  EXPECT_EQ(core->GetCurPickMode(), nullptr);
  EXPECT_EQ(log, (Calls{"m enter", "m exit", "pick enter", "pick exit", "m enter"}));
  core->DeleteMode(&mode);
}

TEST_F(CommandModes, TheVirtualAnswersHaveDefaults) {
  struct Plain : CommandMode {} plain;
  // An arbitrary value that shows the default MouseProc leaves the caller's count untouched.
  int points = 5;
  EXPECT_EQ(plain.Class(), 0);
  EXPECT_EQ(plain.ID(), 0);
  EXPECT_EQ(plain.MouseProc(&points), nullptr);
  EXPECT_EQ(points, 5);
  EXPECT_EQ(plain.ChangeFGProc(), nullptr);
  EXPECT_FALSE(plain.ChangeFG(nullptr));
  EXPECT_NE(CHANGE_FG_SELECTED, nullptr);
  EXPECT_NE(MOUSE_PROPCLICK, MOUSE_POINT);
}

TEST_F(CommandModes, GetViewportFindsTheViewOfAWindowAndCountsWhatIsHeld) {
  ViewExp& second = core->AddViewport();
  EXPECT_FALSE(second.IsActive());
  EXPECT_NE(second.GetHWnd(), view);
  ViewExp* got = core->GetViewport(second.GetHWnd());
  EXPECT_EQ(got, &second);
  EXPECT_EQ(core->GetViewport(view), &core->GetActiveViewExp());
  EXPECT_EQ(core->GetViewport(nullptr), &core->GetActiveViewExp()) << "no viewport's window: the active view";
  // Three GetViewport calls are outstanding, including the one that fell back to the active view.
  // Releasing null below does not lower the count.
  EXPECT_EQ(core->HeldViewportCount(), 3);
  core->ReleaseViewport(got);
  core->ReleaseViewport(nullptr);
  EXPECT_EQ(core->HeldViewportCount(), 2);
  // The handle is copied before the reset because the added view, and with it the reference, does
  // not survive ResetHost.
  const HWND secondWindow = second.GetHWnd();
  host_testing::ResetHost();
  EXPECT_EQ(core->GetViewport(secondWindow), &core->GetActiveViewExp()) << "added views go with a reset";
}

// What a mode gets for the user's mouse, by its point count.
TEST_F(CommandModes, TheMouseDriverPlaysTheHostsSequence) {
  using Play = void (*)(host_testing::MouseDriver&);
  struct Case {
    const char* what;
    int points;
    Play play;
    Calls expected;
  };
  // Each expected entry holds the message, the point index and the position. In a two-point mode
  // the press is point 0, while the moves and the release are point 1. Once the last point is
  // given, or a right click or an abort ends the stroke, further moves are free moves at point 0
  // and the release sends nothing. An abort carries the last position. With three points, the
  // release of the drag is point 1, moves without a button then count towards point 2, and the
  // next press completes it.
  const Case cases[] = {
      {"a stroke", 2,
       [](host_testing::MouseDriver& m) { m.Drag({{10, 20}, {12, 20}, {15, 22}}); },
       {"point 0 10,20", "move 1 12,20", "move 1 15,22", "point 1 15,22"}},
      {"a click without moving", 2, [](host_testing::MouseDriver& m) { m.Drag({{4, 5}}); },
       {"point 0 4,5", "point 1 4,5"}},
      {"hover, then a stroke, then hover", 2,
       [](host_testing::MouseDriver& m) {
         m.Hover({{1, 1}, {2, 2}});
         m.Drag({{3, 3}, {4, 4}});
         m.Hover({{5, 5}});
       },
       {"free 0 1,1", "free 0 2,2", "point 0 3,3", "move 1 4,4", "point 1 4,4", "free 0 5,5"}},
      {"a right click while idle", 2, [](host_testing::MouseDriver& m) { m.RightClick({7, 8}); },
       {"prop 0 7,8"}},
      {"a right click ends a stroke", 2,
       [](host_testing::MouseDriver& m) {
         m.Press({1, 1});
         m.Move({2, 1});
         m.RightClick({3, 1});
         m.Move({4, 1});
         m.Release({4, 1});
       },
       {"point 0 1,1", "move 1 2,1", "prop 0 3,1", "free 0 4,1"}},
      {"an abort ends a stroke", 2,
       [](host_testing::MouseDriver& m) {
         m.Press({1, 1});
         m.Move({2, 1});
         m.Abort();
         m.Move({3, 1});
         m.Release({3, 1});
       },
       {"point 0 1,1", "move 1 2,1", "abort 1 2,1", "free 0 3,1"}},
      {"a one-point mode gets the press alone", 1,
       [](host_testing::MouseDriver& m) { m.Drag({{1, 1}, {2, 2}}); }, {"point 0 1,1", "free 0 2,2"}},
      {"a three-point mode: a drag, then a click", 3,
       [](host_testing::MouseDriver& m) {
         m.Drag({{1, 1}, {2, 2}});
         m.Move({3, 3});
         m.Drag({{4, 4}});
         m.Move({5, 5});
       },
       {"point 0 1,1", "move 1 2,2", "point 1 2,2", "move 2 3,3", "point 2 4,4", "free 0 5,5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    RecordedMode mode("m", log, c.points);
    core->SetCommandMode(&mode);
    // Drops the enter entry, so the expected lists contain mouse calls alone.
    log.clear();
    host_testing::MouseDriver mouse(view);
    c.play(mouse);
    EXPECT_EQ(log, c.expected);
    for (HWND window : mode.windows) EXPECT_EQ(window, view);
    // The mode is a local of this iteration and must not stay current after it.
    core->DeleteMode(&mode);
  }
}

TEST_F(CommandModes, AFalseAnswerOrTheModeEndingEndsTheStroke) {
  RecordedMode mode("m", log);
  core->SetCommandMode(&mode);
  host_testing::MouseDriver mouse(view);
  // The press lowers the count to 1 and the first move to 0. That ends the stroke, so the second
  // move arrives as a free move and the release is silent.
  mode.answersBeforeFalse = 2;  // the first move answers FALSE
  mouse.Drag({{1, 1}, {2, 2}, {3, 3}});
  EXPECT_EQ(log, (Calls{"m enter", "point 0 1,1", "move 1 2,2", "free 0 3,3"}));

  log.clear();
  // The earlier stroke left a used-up count, so it is set back to never.
  mode.answersBeforeFalse = -1;
  mode.deleteOnRightClick = true;
  mouse.Press({1, 1});
  mouse.RightClick({2, 2});
  EXPECT_FALSE(mouse.Move({3, 3})) << "no mode, nothing to call";
  EXPECT_FALSE(mouse.Release({3, 3}));
  EXPECT_EQ(log, (Calls{"point 0 1,1", "prop 0 2,2", "m exit"}));

  log.clear();
  RecordedMode other("o", log);
  core->SetCommandMode(&mode);
  mouse.Press({1, 1});
  // The new mode does not inherit the stroke begun under the old one. It sees the move as a free
  // move, although the button is still down, and gets no release.
  core->SetCommandMode(&other);
  mouse.Move({2, 2});
  mouse.Release({2, 2});
  EXPECT_EQ(log, (Calls{"m enter", "point 0 1,1", "m exit", "o enter", "free 0 2,2"}))
      << "the stroke of a mode that ended goes nowhere";
  core->DeleteMode(&other);
}

TEST_F(CommandModes, EachViewsWindowReachesTheMode) {
  RecordedMode mode("m", log);
  core->SetCommandMode(&mode);
  ViewExp& second = core->AddViewport();
  // A single position makes a press and a release, hence the two recorded windows.
  host_testing::MouseDriver(second.GetHWnd()).Drag({{1, 1}});
  ASSERT_EQ(mode.windows.size(), 2u);
  EXPECT_EQ(mode.windows[0], second.GetHWnd());
  EXPECT_EQ(core->GetViewport(mode.windows[1]), &second);
  // Gives back the view that GetViewport held in the check above.
  core->ReleaseViewport(&second);
  core->DeleteMode(&mode);
}

}  // namespace
