#pragma once
// The host's custom controls that plug-in dialogs place by class name: "CustButton", a push
// or check button; and the colour swatch, spinner and edit that the parameter maps' automatic
// controls use.
//
// Decisions of this host: a click (left button released over it) on an enabled custom
// button sends WM_COMMAND with its id and BN_CLICKED to its parent; a check button does not
// change its own check state, its owner sets it (SetCheck). Swatches, spinners and edits
// keep only their window text: the parameter maps of this host bind no controls. Enter
// pressed in a custom edit sends WM_CUSTEDIT_ENTER to its parent (the text stays as typed).
#include "host/strings.h"
#include "win/windows.h"

constexpr const MCHAR* CUSTBUTTONWINDOWCLASS = _M("CustButton");
constexpr const MCHAR* COLORSWATCHWINDOWCLASS = _M("ColorSwatch");
constexpr const MCHAR* SPINNERWINDOWCLASS = _M("SpinnerControl");
constexpr const MCHAR* CUSTEDITWINDOWCLASS = _M("CustEdit");

// Button types.
constexpr int CBT_PUSH = 0;
constexpr int CBT_CHECK = 1;

class ICustButton {
 public:
  explicit ICustButton(HWND window) : window(window) {}
  void SetType(int type);
  void SetCheck(BOOL checked);
  BOOL IsChecked();
  void SetText(const MCHAR* text);
  void Enable(BOOL enable = TRUE) { EnableWindow(window, enable); }
  void Disable() { EnableWindow(window, FALSE); }
  BOOL IsEnabled() { return IsWindowEnabled(window); }
  HWND GetHwnd() const { return window; }

 private:
  HWND window;
};

// The interface of a custom button window; null for a window of another class.
ICustButton* GetICustButton(HWND window);
void ReleaseICustButton(ICustButton* button);

// Enter pressed in a custom edit: wParam the edit's id, lParam its window.
constexpr UINT WM_CUSTEDIT_ENTER = WM_USER + 685;

class ICustEdit {
 public:
  explicit ICustEdit(HWND window) : window(window) {}
  // Copies the text into the buffer (cut to fit, always terminated).
  void GetText(MCHAR* text, int size);
  void SetText(const MCHAR* text) { SetWindowText(window, text); }
  HWND GetHwnd() const { return window; }

 private:
  HWND window;
};

// The interface of a custom edit window; null for a window of another class. Each one is
// released with ReleaseICustEdit.
ICustEdit* GetICustEdit(HWND window);
void ReleaseICustEdit(ICustEdit* edit);
