// Keys, the mouse capture and scripted mouse input, and the beeper.
#include <map>

#include "window_tree.h"

namespace {
struct KeyState {
  bool down = false;
  bool pressedSinceQuery = false;
};
std::map<int, KeyState> keys;
HWND capture = nullptr;
int beeps = 0;

// The left and right keys a generic key stands for.
std::pair<int, int> Sides(int key) {
  if (key == VK_SHIFT) return {VK_LSHIFT, VK_RSHIFT};
  if (key == VK_CONTROL) return {VK_LCONTROL, VK_RCONTROL};
  return {key, key};
}

bool Down(int key) {
  auto [left, right] = Sides(key);
  return keys[left].down || keys[right].down;
}

WPARAM MouseKeyState() {
  WPARAM state = 0;
  if (Down(VK_SHIFT)) state |= MK_SHIFT;
  if (Down(VK_CONTROL)) state |= MK_CONTROL;
  return state;
}

// Where mouse input over the window goes: the capture, else the window itself; nowhere when
// that window or a parent of it is disabled.
HWND InputTarget(HWND window) {
  const HWND target = capture != nullptr ? capture : window;
  for (HWND h = target; h != nullptr; h = GetParent(h))
    if (!IsWindowEnabled(h)) return nullptr;
  return IsWindow(target) ? target : nullptr;
}

// Client point of the window to the target's client coordinates (they differ only when
// another window holds the capture).
POINT ToTarget(HWND window, HWND target, int x, int y) {
  RECT from, to;
  GetWindowRect(window, &from);
  GetWindowRect(target, &to);
  return POINT{x + from.left - to.left, y + from.top - to.top};
}
}  // namespace

SHORT GetAsyncKeyState(int key) {
  auto [left, right] = Sides(key);
  const bool down = keys[left].down || keys[right].down;
  const bool pressed = keys[left].pressedSinceQuery || keys[right].pressedSinceQuery;
  keys[left].pressedSinceQuery = keys[right].pressedSinceQuery = false;
  return static_cast<SHORT>((down ? 0x8000 : 0) | (pressed ? 1 : 0));
}

HWND SetCapture(HWND window) {
  if (!IsWindow(window)) return nullptr;
  const HWND previous = capture;
  capture = window;
  if (previous != nullptr && previous != window)
    SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture() {
  const HWND previous = capture;
  capture = nullptr;
  if (previous != nullptr) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return capture; }

void win_internal::ReleaseCaptureOf(HWND handle) {
  if (capture == handle) ReleaseCapture();
}

BOOL MessageBeep(UINT) {
  ++beeps;
  return TRUE;
}

void win_testing::SetKeyDown(int key, bool down) {
  KeyState& state = keys[key];
  if (down && !state.down) state.pressedSinceQuery = true;
  state.down = down;
}

void win_testing::ReleaseAllKeys() { keys.clear(); }

int win_testing::BeepCount() { return beeps; }

bool win_testing::SendMouse(HWND window, UINT message, int x, int y) {
  const HWND target = InputTarget(window);
  if (target == nullptr) return false;
  const POINT at = ToTarget(window, target, x, y);
  WPARAM state = MouseKeyState();
  if (message == WM_LBUTTONDOWN) state |= MK_LBUTTON;
  if (message == WM_RBUTTONDOWN) state |= MK_RBUTTON;
  SendMessage(target, message, state,
              MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  return true;
}

bool win_testing::ClickWindow(HWND window, int x, int y) {
  if (!SendMouse(window, WM_LBUTTONDOWN, x, y)) return false;
  SendMouse(window, WM_LBUTTONUP, x, y);
  return true;
}

bool win_testing::RollWheel(HWND window, int delta) {
  const HWND target = InputTarget(window);
  if (target == nullptr) return false;
  // The wheel message carries the cursor in screen coordinates: the window's centre here.
  RECT rect;
  GetWindowRect(target, &rect);
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyState()), static_cast<WORD>(delta));
  SendMessage(target, WM_MOUSEWHEEL, wParam,
              MAKELPARAM(static_cast<WORD>((rect.left + rect.right) / 2),
                         static_cast<WORD>((rect.top + rect.bottom) / 2)));
  return true;
}
