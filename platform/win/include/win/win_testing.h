#pragma once
// Hooks of the Windows stand-in for the host program and tests; product code never uses them.
#include <cstdint>
#include <string>
#include <vector>

#include "win/windows.h"

namespace win_testing {
// Processor count reported by GetSystemInfo; 0 restores the machine's own count.
void SetProcessorCountOverride(DWORD count);
// Whether DisableThreadLibraryCalls was called for the module.
bool ThreadLibraryCallsDisabled(HMODULE module);
// Names of the registered window classes, in registration order.
int RegisteredClassCount();
const char* RegisteredClassName(int index);

// Dispatches queued messages (and paints invalid windows) until none is left; answers how
// many were dispatched.
int PumpMessages();

// Scripted keys: GetAsyncKeyState and the key state of mouse messages follow them.
void SetKeyDown(int key, bool down);
void ReleaseAllKeys();
// Mouse input over a window at a point of its client area, as the system delivers it (to
// the capture, and not at all to a disabled window); false when it went nowhere.
bool SendMouse(HWND window, UINT message, int x, int y);
// A left button press and release.
bool ClickWindow(HWND window, int x, int y);
// A turn of the wheel by delta (120 a notch, positive away from the user).
bool RollWheel(HWND window, int delta);
// How many times MessageBeep was called.
int BeepCount();

// What a window looks like: its client area as 8-bit RGB rows, top first.
struct WindowImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  COLORREF Pixel(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return RGB(p[0], p[1], p[2]);
  }
};
// The window's surface as its last painting left it (empty for an unknown window).
WindowImage GetWindowImage(HWND window);

// One drawing call on a window, as recorded since its last BeginPaint.
struct GdiCall {
  enum Kind { kRectangle, kFillRect, kLine, kText, kEllipse, kBitmap };
  Kind kind = kRectangle;
  RECT rect;                 // the rectangle (an ellipse's box, a copied bitmap's place); a line's ends; a text's cell
  COLORREF pen = 0;          // outline or line colour
  COLORREF fill = 0;         // brush, or a text's background
  bool penNull = false;      // no outline
  bool fillNull = false;     // no fill (or a transparent text background)
  COLORREF textColor = 0;
  int fontHeight = 0;        // the font's cell height in pixels
  std::string text;
};
std::vector<GdiCall> GetPaintRecord(HWND window);

// Bitmaps and image lists alive now (to see that a closed dialog left none behind).
int LiveBitmapCount();
int LiveImageListCount();

// Paints every visible window of the tree (each one asked for its whole client area) and
// puts their surfaces together: the window's client area as it looks on the screen.
WindowImage DrawWindowTree(HWND window);

// Keys to the window with the focus: each character as WM_CHAR; a virtual key as
// WM_KEYDOWN followed, for Enter, Backspace and Escape, by their WM_CHAR. False without a
// focus window.
bool TypeText(const std::string& text);
bool PressKey(int key);
// A user's choice in a combo box: the selection, then CBN_SELCHANGE to the parent. False for
// a disabled box or an index outside its list.
bool ChooseComboItem(HWND comboBox, int index);

// Message boxes: the answers the next boxes give, first in first out, and every box shown.
struct MessageBoxRecord {
  HWND owner;
  std::string text, caption;
  UINT type;
  int answer;
};
void QueueMessageBoxAnswer(int answer);
const std::vector<MessageBoxRecord>& MessageBoxesShown();
// Forgets the boxes shown and the answers not used yet.
void ClearMessageBoxes();
}  // namespace win_testing
