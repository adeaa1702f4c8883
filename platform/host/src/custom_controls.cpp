// The host's custom controls: their window classes, registered when the host's library loads, as
// the host does at start-up, and the state each button keeps.
#include <cstring>
#include <map>
#include <string>

#include "host/custcont.h"
#include "host/host_testing.h"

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
int liveCustEdits = 0;

bool IsCustEdit(HWND window) {
  char className[32] = {};
  return GetClassName(window, className, sizeof className) > 0 && std::strcmp(className, CUSTEDITWINDOWCLASS) == 0;
}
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

void ICustEdit::GetText(MCHAR* text, int size) {
  if (text != nullptr && size > 0 && GetWindowText(window, text, size) == 0) text[0] = 0;
}

ICustEdit* GetICustEdit(HWND window) {
  (void)registered;
  if (!IsCustEdit(window)) return nullptr;
  ++liveCustEdits;
  return new ICustEdit(window);
}

void ReleaseICustEdit(ICustEdit* edit) {
  if (edit == nullptr) return;
  --liveCustEdits;
  delete edit;
}

int host_testing::LiveCustEdits() { return liveCustEdits; }

bool host_testing::TypeInCustEdit(HWND edit, const std::string& text, bool pressEnter) {
  if (!IsCustEdit(edit) || !IsWindowEnabled(edit)) return false;
  SetWindowText(edit, text.c_str());
  if (pressEnter)
    SendMessage(GetParent(edit), WM_CUSTEDIT_ENTER, static_cast<WPARAM>(GetDlgCtrlID(edit)), reinterpret_cast<LPARAM>(edit));
  return true;
}
