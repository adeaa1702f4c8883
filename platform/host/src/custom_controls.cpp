// The host's custom controls: their window classes, registered when the host's library loads, as
// the host does at start-up, and the state each button keeps.
#include <map>
#include <string>

#include "host/custcont.h"

namespace {
struct ButtonState {
  int type = CBT_PUSH;
  bool checked = false;
};
std::map<HWND, ButtonState> buttons;

LRESULT CustButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: buttons[window] = ButtonState{}; return 0;
    case WM_NCDESTROY: buttons.erase(window); return 0;
    case WM_LBUTTONUP:
      if (IsWindowEnabled(window))
        SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
                    reinterpret_cast<LPARAM>(window));
      return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

const bool registered = [] {
  WNDCLASS buttonClass{};
  buttonClass.lpfnWndProc = CustButtonProc;
  buttonClass.lpszClassName = CUSTBUTTONWINDOWCLASS;
  bool all = RegisterClass(&buttonClass) != 0;
  for (const MCHAR* name : {COLORSWATCHWINDOWCLASS, SPINNERWINDOWCLASS, CUSTEDITWINDOWCLASS}) {
    WNDCLASS textOnly{};
    textOnly.lpfnWndProc = DefWindowProc;
    textOnly.lpszClassName = name;
    all = RegisterClass(&textOnly) != 0 && all;
  }
  return all;
}();
}  // namespace

void ICustButton::SetType(int type) {
  if (auto it = buttons.find(window); it != buttons.end()) it->second.type = type;
}

void ICustButton::SetCheck(BOOL checked) {
  if (auto it = buttons.find(window); it != buttons.end()) it->second.checked = checked != FALSE;
}

BOOL ICustButton::IsChecked() {
  auto it = buttons.find(window);
  return it != buttons.end() && it->second.checked ? TRUE : FALSE;
}

void ICustButton::SetText(const MCHAR* text) { SetWindowText(window, text); }

ICustButton* GetICustButton(HWND window) {
  (void)registered;
  return buttons.count(window) != 0 ? new ICustButton(window) : nullptr;
}

void ReleaseICustButton(ICustButton* button) { delete button; }
