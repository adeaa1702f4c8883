// The window tree, messages and the pump, scroll bars, keys and the capture.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {

// A window class whose procedure logs the messages its windows get.
struct MessageLog {
  // A function-local static, built on first use and shared by both logging window procedures and
  // all tests; whoever compares the whole log has to clear it first.
  static std::vector<std::pair<HWND, UINT>>& Entries() {
    static std::vector<std::pair<HWND, UINT>> entries;
    return entries;
  }
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the default handling, so messages sent from within it come after the one that
    // caused them.
    Entries().emplace_back(window, message);
    // Returning -1 from WM_CREATE makes CreateWindowEx fail. A creation parameter that is not null
    // therefore asks for a refusal, and Make passes null. The message is tested first because
    // lParam points to a CREATESTRUCT only then.
    if (message == WM_CREATE && reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams != nullptr) return -1;
    return DefWindowProc(window, message, wParam, lParam);
  }
};

// Registers the logging class for each test and starts with an empty log and no key down. Windows
// made through Make are cleaned up by TearDown.
class WindowTree : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = MessageLog::Proc;
    windowClass.lpszClassName = "LoggingWindow";
    RegisterClass(&windowClass);
    MessageLog::Entries().clear();
    // Key state outlasts a test: the key test ends with the right control key still down.
    win_testing::ReleaseAllKeys();
  }
  void TearDown() override {
    // The windows go before their class, because a class with living windows cannot be
    // unregistered.
    for (HWND window : made) DestroyWindow(window);
    UnregisterClass("LoggingWindow", nullptr);
  }
  // Makes a logging window from a rectangle of edges, which becomes a position and a size: {5, 6,
  // 105, 56} gives 100 x 50 at (5, 6). For a child the menu parameter carries the control id.
  HWND Make(HWND parent, int id, DWORD style = WS_VISIBLE, RECT rect = {0, 0, 100, 50}) {
    HWND window = CreateWindowEx(0, "LoggingWindow", "text", style | (parent ? WS_CHILD : 0), rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    // Only top-level windows are listed, since destroying one takes its children along.
    if (parent == nullptr) made.push_back(window);
    return window;
  }
  std::vector<UINT> MessagesOf(HWND window) {
    std::vector<UINT> messages;
    for (auto [w, m] : MessageLog::Entries())
      if (w == window) messages.push_back(m);
    return messages;
  }
  std::vector<HWND> made;
};

TEST_F(WindowTree, ChildrenKeepIdsTextUserDataAndState) {
  HWND top = Make(nullptr, 0);
  HWND child = Make(top, 1179, WS_VISIBLE, {5, 6, 105, 56});
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetDlgItem(top, 1179), child);
  EXPECT_EQ(GetDlgItem(top, 1), nullptr);
  EXPECT_EQ(GetDlgCtrlID(child), 1179);
  EXPECT_TRUE(SetWindowText(child, "Stone"));
  // Room for three characters and the terminator.
  char text[4];
  EXPECT_EQ(GetWindowText(child, text, sizeof text), 3) << "cut to the buffer";
  EXPECT_STREQ(text, "Sto");
  SetWindowLongPtr(child, GWLP_USERDATA, 42);
  EXPECT_EQ(GetWindowLongPtr(child, GWLP_USERDATA), 42);

  EXPECT_TRUE(IsWindowEnabled(child));
  // EnableWindow returns whether the window was disabled before, not whether the call worked,
  // hence FALSE first and TRUE afterwards.
  EXPECT_FALSE(EnableWindow(child, FALSE)) << "was enabled";
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_TRUE(EnableWindow(child, TRUE)) << "was disabled";

  EXPECT_TRUE(IsWindowVisible(child));
  // Only the parent is hidden; the child's answer changes because visibility takes the ancestors
  // into account.
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child)) << "a hidden parent hides its children";
  ShowWindow(top, SW_SHOW);

  RECT rect;
  // The top window is at the origin, so screen coordinates equal the child's position in it, and
  // the bottom edge is 6 + 50 = 56.
  GetWindowRect(child, &rect);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.bottom, 56);
  // The zero width and height are ignored because of SWP_NOSIZE: the right edge becomes 10 + 100 =
  // 110.
  SetWindowPos(child, HWND_BOTTOM, 10, 20, 0, 0, SWP_NOSIZE);
  GetWindowRect(child, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.right, 110) << "the size stays";
  GetClientRect(child, &rect);
  EXPECT_EQ(rect.right, 100);
  ShowScrollBar(child, SB_VERT, TRUE);
  GetClientRect(child, &rect);
  EXPECT_EQ(rect.right, 100 - kScrollBarWidth) << "the scroll bar takes from the client area";
}

TEST_F(WindowTree, DestructionReachesTheWindowThenItsChildrenAndInvalidatesHandles) {
  HWND top = Make(nullptr, 0);
  HWND child = Make(top, 7);
  // The creation messages are dropped so that the whole log can be compared.
  MessageLog::Entries().clear();
  EXPECT_TRUE(DestroyWindow(top));
  // WM_DESTROY goes down the tree and WM_NCDESTROY comes back up, so a parent's pair encloses its
  // children's.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(MessageLog::Entries(), expected);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  // A handle that is no longer a window gets 0 back, and no procedure is called.
  EXPECT_EQ(SendMessage(child, WM_USER, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(top));
  // The window is gone already, so TearDown is left nothing to destroy.
  made.clear();
}

// Windows whose WM_DESTROY runs an action of the test, logging their destruction messages.
struct ReactingWindows {
  // Actions are looked up by window handle. They capture locals of the test by reference, so they
  // must be cleared before those locals go out of scope.
  static std::map<HWND, std::function<void()>>& OnDestroy() {
    static std::map<HWND, std::function<void()>> actions;
    return actions;
  }
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is logged before the action runs, so whatever the action destroys appears after
    // it in the log.
    if (message == WM_DESTROY || message == WM_NCDESTROY) MessageLog::Entries().emplace_back(window, message);
    if (message == WM_DESTROY) {
      const auto action = OnDestroy().find(window);
      // Looked up with find because operator[] would add an empty function for a window without an
      // action, and calling that throws.
      if (action != OnDestroy().end()) action->second();
    }
    return DefWindowProc(window, message, wParam, lParam);
  }
};

// A window's WM_DESTROY may destroy other windows of the tree being destroyed, or the window
// that is destroying it, or make a window: each window is destroyed once, children after their
// parent's WM_DESTROY and before its WM_NCDESTROY, and nothing outside the tree is touched.
TEST_F(WindowTree, DestructionSurvivesWindowsThatDestroyOrMakeOthersAsTheyGo) {
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = ReactingWindows::Proc;
  windowClass.lpszClassName = "ReactingWindow";
  ASSERT_TRUE(RegisterClass(&windowClass));
  // These windows are not entered in the fixture's list; each round below destroys its own.
  const auto make = [](HWND parent) {
    return CreateWindowEx(0, "ReactingWindow", "", parent ? WS_CHILD : 0, 0, 0, 10, 10, parent, nullptr, nullptr,
                          nullptr);
  };
  enum Case { kChildDestroysALaterSibling, kGrandchildDestroysItsParentsSibling, kChildDestroysItsParent,
              kChildMakesASibling };
  for (const Case c : {kChildDestroysALaterSibling, kGrandchildDestroysItsParentsSibling, kChildDestroysItsParent,
                       kChildMakesASibling}) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    // Actions of the round before refer to variables that no longer exist, and a new window could
    // have the same handle as an old one.
    ReactingWindows::OnDestroy().clear();
    HWND top = make(nullptr);
    // The top window has the children a, b and c3, and a has the child a1. Siblings are destroyed
    // in the order they were made.
    HWND a = make(top), b = make(top), c3 = make(top);
    HWND a1 = make(a);
    HWND elsewhere = nullptr, made = nullptr;
    HWND destroyed = top;
    std::vector<std::pair<HWND, UINT>> expected;
    switch (c) {
      case kChildDestroysALaterSibling:
        // ... and then makes a window elsewhere, which may take the freed sibling's memory.
        ReactingWindows::OnDestroy()[a] = [&] {
          // The sibling goes completely while the parent's walk is still at a, so a walk that kept
          // a pointer to the next child would now follow a freed one.
          DestroyWindow(b);
          elsewhere = make(nullptr);
        };
        // b's pair falls between a's WM_DESTROY and a1's; afterwards the walk goes from a straight
        // to c3.
        expected = {{top, WM_DESTROY}, {a, WM_DESTROY},     {b, WM_DESTROY},    {b, WM_NCDESTROY},
                    {a1, WM_DESTROY},  {a1, WM_NCDESTROY},  {a, WM_NCDESTROY},  {c3, WM_DESTROY},
                    {c3, WM_NCDESTROY}, {top, WM_NCDESTROY}};
        break;
      case kGrandchildDestroysItsParentsSibling:
        // The same removal one level deeper: b disappears from top's children while the walk is
        // inside a's, so b's pair falls within a1's.
        ReactingWindows::OnDestroy()[a1] = [&] {
          DestroyWindow(b);
          elsewhere = make(nullptr);
        };
        expected = {{top, WM_DESTROY}, {a, WM_DESTROY},    {a1, WM_DESTROY},  {b, WM_DESTROY},
                    {b, WM_NCDESTROY}, {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}, {c3, WM_DESTROY},
                    {c3, WM_NCDESTROY}, {top, WM_NCDESTROY}};
        break;
      case kChildDestroysItsParent:
        // The child is destroyed first, on its own; its parent goes while it is going.
        destroyed = a;
        // The inner call finds a already on its way out and passes over it: top destroys b and c3
        // and finishes. Only then does the outer call go on with a1 and end with a, whose
        // WM_NCDESTROY comes after its parent's.
        ReactingWindows::OnDestroy()[a] = [&] { EXPECT_TRUE(DestroyWindow(top)); };
        expected = {{a, WM_DESTROY},   {top, WM_DESTROY},  {b, WM_DESTROY},    {b, WM_NCDESTROY},
                    {c3, WM_DESTROY},  {c3, WM_NCDESTROY}, {top, WM_NCDESTROY}, {a1, WM_DESTROY},
                    {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}};
        break;
      case kChildMakesASibling:
        // c3 is the last child, so the walk has to look for children again after it to find the
        // new one. Its handle is unknown until then, so nullptr stands for it in the expected
        // list.
        ReactingWindows::OnDestroy()[c3] = [&] { made = make(top); };
        expected = {{top, WM_DESTROY},  {a, WM_DESTROY},    {a1, WM_DESTROY},   {a1, WM_NCDESTROY},
                    {a, WM_NCDESTROY},  {b, WM_DESTROY},    {b, WM_NCDESTROY},  {c3, WM_DESTROY},
                    {c3, WM_NCDESTROY}, {nullptr, WM_DESTROY}, {nullptr, WM_NCDESTROY}, {top, WM_NCDESTROY}};
        break;
    }
    MessageLog::Entries().clear();
    EXPECT_TRUE(DestroyWindow(destroyed));
    // Now that the destruction has run, the placeholder is replaced by the handle of the window
    // made during it. In the other cases no entry is null.
    for (auto& [window, message] : expected)
      if (window == nullptr) window = made;
    EXPECT_EQ(MessageLog::Entries(), expected);
    for (HWND gone : {top, a, b, c3, a1}) EXPECT_FALSE(IsWindow(gone));
    if (made != nullptr) {
      EXPECT_FALSE(IsWindow(made)) << "made in the tree while it was destroyed";
    }
    if (elsewhere != nullptr) {
      EXPECT_TRUE(IsWindow(elsewhere)) << "outside the tree";
      EXPECT_EQ(GetParent(elsewhere), nullptr);
      // The actions are dropped first, so destroying this window runs none of them.
      ReactingWindows::OnDestroy().clear();
      DestroyWindow(elsewhere);
    }
  }
  ReactingWindows::OnDestroy().clear();
  UnregisterClass("ReactingWindow", nullptr);
}

TEST_F(WindowTree, CreationFailsForUnknownClassesAndRefusingProcedures) {
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // Only the address matters: the logging procedure refuses creation for a parameter that is not
  // null.
  int refuse = 1;
  EXPECT_EQ(CreateWindowEx(0, "LoggingWindow", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, &refuse), nullptr);
}

TEST_F(WindowTree, PostedMessagesWaitForThePumpAndPaintingComesLast) {
  HWND first = Make(nullptr, 0);
  HWND second = Make(nullptr, 0);
  HWND gone = Make(nullptr, 0);
  // Invalidated before anything is posted, so WM_PAINT would arrive first if the pump did not hold
  // painting back.
  InvalidateRect(first, nullptr, FALSE);
  EXPECT_TRUE(PostMessage(second, WM_USER + 1, 0, 0));
  EXPECT_TRUE(PostMessage(gone, WM_USER + 2, 0, 0));
  // The message for this window is still in the queue when it is destroyed.
  DestroyWindow(gone);
  EXPECT_TRUE(SendNotifyMessage(first, WM_USER + 3, 0, 0)) << "sent at once";
  EXPECT_EQ(MessagesOf(first).back(), WM_USER + 3);
  EXPECT_TRUE(MessagesOf(second).size() == 2u) << "only its creation so far";

  MessageLog::Entries().clear();
  // Two messages are delivered, one posted and one paint; the message of the destroyed window is
  // not counted.
  EXPECT_EQ(win_testing::PumpMessages(), 2);
  const std::vector<std::pair<HWND, UINT>> expected = {{second, WM_USER + 1}, {first, WM_PAINT}};
  EXPECT_EQ(MessageLog::Entries(), expected) << "the destroyed window's message is dropped";
  // A window left invalid would get another WM_PAINT here.
  EXPECT_EQ(win_testing::PumpMessages(), 0) << "the default procedure validated the window";
}

TEST_F(WindowTree, ScrollPositionsAreClampedToTheRange) {
  HWND window = Make(nullptr, 0);
  // Starting at -1 means that the 100 expected below can come only from the call.
  int minimum = -1, maximum = -1;
  GetScrollRange(window, SB_VERT, &minimum, &maximum);
  EXPECT_EQ(maximum, 100);
  SetScrollRange(window, SB_VERT, 0, 5, FALSE);
  struct Case {
    int set, expected;
  } cases[] = {{3, 3}, {9, 5}, {-2, 0}};
  // With the range 0 to 5, a 9 ends at 5 and a -2 at 0.
  for (const Case& c : cases) {
    SetScrollPos(window, SB_VERT, c.set, TRUE);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), c.expected) << c.set;
  }
  SetScrollPos(window, SB_VERT, 5, TRUE);
  // The position is 5 when the range shrinks to 0 to 2, so it moves to 2 without another
  // SetScrollPos.
  SetScrollRange(window, SB_VERT, 0, 2, FALSE);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 2) << "a smaller range pulls the position in";
}

TEST_F(WindowTree, KeysAnswerDownAndPressedSinceTheLastQuestion) {
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  // After press and release the key is up, so only the low bit is set, and asking clears it: 1,
  // then 0.
  win_testing::SetKeyDown(VK_LSHIFT, true);
  win_testing::SetKeyDown(VK_LSHIFT, false);
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 1) << "went down since the last question";
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
  win_testing::SetKeyDown(VK_RCONTROL, true);
  // The high bit says the key is down now. The next check asks only for a value that is not 0,
  // leaving open whether the low bit is still set.
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0) << "either side counts for the key";
  EXPECT_NE(GetAsyncKeyState(VK_RCONTROL), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LCONTROL), 0);
}

struct MouseLog {
  static inline std::vector<MSG> messages;
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Mouse messages are numbered consecutively from WM_MOUSEMOVE to WM_MOUSEWHEEL, so one range
    // test takes moves, buttons and the wheel.
    if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) messages.push_back(MSG{window, message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
  }
};

TEST_F(WindowTree, MouseInputCarriesTheKeysFollowsTheCaptureAndSkipsDisabledWindows) {
  WNDCLASS mouseClass{};
  mouseClass.lpfnWndProc = MouseLog::Proc;
  mouseClass.lpszClassName = "MouseWindow";
  RegisterClass(&mouseClass);
  HWND top = Make(nullptr, 0);
  HWND a = CreateWindowEx(0, "MouseWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
  // b starts 60 to the right of a, which is the offset seen in the capture check below.
  HWND b = CreateWindowEx(0, "MouseWindow", "", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, top, nullptr, nullptr, nullptr);
  MouseLog::messages.clear();

  win_testing::SetKeyDown(VK_LCONTROL, true);
  // The point lies above the window on purpose. Read as an unsigned word, -4 would come out as
  // 65532.
  EXPECT_TRUE(win_testing::ClickWindow(a, 3, -4));
  ASSERT_EQ(MouseLog::messages.size(), 2u);
  EXPECT_EQ(MouseLog::messages[0].message, UINT(WM_LBUTTONDOWN));
  // The press counts its own button as down, and the control key held since the line above adds
  // its flag.
  EXPECT_EQ(MouseLog::messages[0].wParam, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(GET_Y_LPARAM(MouseLog::messages[0].lParam), -4) << "coordinates are signed";
  win_testing::ReleaseAllKeys();

  MouseLog::messages.clear();
  // With the capture set, the press aimed at b goes to a and its point is converted: 60 + 5 = 65.
  SetCapture(a);
  EXPECT_TRUE(win_testing::SendMouse(b, WM_LBUTTONDOWN, 5, 5));
  ASSERT_EQ(MouseLog::messages.size(), 1u);
  EXPECT_EQ(MouseLog::messages[0].hwnd, a);
  EXPECT_EQ(GET_X_LPARAM(MouseLog::messages[0].lParam), 65) << "in the capturing window's coordinates";
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);

  MouseLog::messages.clear();
  // Neither click nor wheel reaches the disabled window, and neither is passed on to another; a,
  // still enabled, gets its wheel turn as before.
  EnableWindow(b, FALSE);
  EXPECT_FALSE(win_testing::ClickWindow(b, 1, 1));
  EXPECT_FALSE(win_testing::RollWheel(b, -WHEEL_DELTA));
  EXPECT_TRUE(MouseLog::messages.empty());
  EXPECT_TRUE(win_testing::RollWheel(a, -WHEEL_DELTA));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MouseLog::messages.back().wParam), -WHEEL_DELTA);
  // Destroying the top window takes a and b along, so no window of the class is left when it is
  // unregistered.
  DestroyWindow(top);
  made.clear();
  UnregisterClass("MouseWindow", nullptr);
}

TEST_F(WindowTree, BeepsAreCounted) {
  // Compared with the count before, because the counter belongs to the process and not to the
  // test.
  const int before = win_testing::BeepCount();
  MessageBeep(MB_OK);
  EXPECT_EQ(win_testing::BeepCount(), before + 1);
}

}  // namespace
