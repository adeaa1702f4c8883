// The host's custom controls: their window classes, registered when the host's library loads, as
// the host does at start-up, and the state each one keeps.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "host/custcont.h"
#include "host/host_testing.h"

namespace {
// What a button window remembers between messages. The ICustButton wrappers hold no such state
// themselves; they look it up here by window handle.
struct ButtonState {
  int type = CBT_PUSH;
  bool checked = false;
  HIMAGELIST images = nullptr;
  int image[4] = {-1, -1, -1, -1};  // out enabled, in enabled, out disabled, in disabled
  COLORREF highlight = GREEN_WASH;
  DADMgr* dragAndDrop = nullptr;
};
// Entries are made on WM_CREATE and erased on WM_NCDESTROY. Public methods use find rather than
// operator[], so a handle that is not a live button does not create an entry.
std::map<HWND, ButtonState> buttons;

// State of one spinner. The value is a float for integer spinners too, and stays in place while
// indeterminate, which only blanks the shown text.
struct SpinnerState {
  float value = 0.0f;
  float minimum = 0.0f, maximum = 100.0f;
  float scale = 0.1f;
  int type = EDITTYPE_FLOAT;
  bool indeterminate = false;
  // The linked edit, or null. spinnerOfEdit holds the reverse link, and the two must change
  // together.
  HWND edit = nullptr;
  // Mouse dragging.
  bool pressed = false, moved = false;
  // pressY decides which arrow was clicked; lastY is the position the next drag movement is
  // measured from.
  int pressY = 0, lastY = 0;
};
std::map<HWND, SpinnerState> spinners;
// Leads from an edit back to its spinner, so that Enter in the edit can find the value to change.
std::map<HWND, HWND> spinnerOfEdit;

std::map<HWND, AColor> swatches;  // white until set

// The stock DC brush takes its colour from the device context, so there is no brush to create or
// delete.
void FillClient(HDC dc, const RECT& area, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// The null brush keeps Rectangle from painting over the filled interior. The DC pen stays selected
// afterwards, which the spinner's arrows rely on.
void Outline(HDC dc, const RECT& area, COLORREF colour) {
  SelectObject(dc, GetStockObject(DC_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetDCPenColor(dc, colour);
  Rectangle(dc, area.left, area.top, area.right, area.bottom);
}

// Text beyond 255 bytes is cut off, as the buffer also has to hold the terminator.
std::string WindowTextOf(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

void PaintButton(HWND window) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  const ButtonState& state = buttons[window];
  const bool enabled = IsWindowEnabled(window) != FALSE;
  FillClient(dc, client, state.checked ? state.highlight : GetSysColor(COLOR_BTNFACE));
  Outline(dc, client, GetSysColor(COLOR_BTNSHADOW));
  // Index into ButtonState::image: checked adds 1 and disabled adds 2, so a checked, disabled
  // button uses slot 3.
  const int which = (state.checked ? 1 : 0) + (enabled ? 0 : 2);
  int width = 0, height = 0;
  // The window text is drawn instead when there is no image list, when the slot is -1, or when the
  // icon size cannot be read.
  if (state.images != nullptr && state.image[which] >= 0 && ImageList_GetIconSize(state.images, &width, &height)) {
    ImageList_Draw(state.images, state.image[which], dc, (client.right - width) / 2, (client.bottom - height) / 2,
                   ILD_NORMAL);
  } else {
    const std::string text = WindowTextOf(window);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT area = client;
    if (!text.empty()) DrawText(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(window, &paint);
}

LRESULT CustButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: buttons[window] = ButtonState{}; return 0;
    case WM_NCDESTROY: buttons.erase(window); return 0;
    // A click is reported when the mouse button is released. The checked state is not toggled
    // here; only SetCheck changes it, so the parent decides what a click means.
    case WM_LBUTTONUP:
      if (IsWindowEnabled(window))
        SendMessage(GetParent(window), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
                    reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_PAINT: PaintButton(window); return 0;
    case WM_SETTEXT:
    // InvalidateRect only marks the area; the painting comes later, once DefWindowProc has stored
    // the new text.
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return DefWindowProc(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

COLORREF ToColorRef(const AColor& colour) {
  // Components are limited to 0..1 and then rounded: 0.5 becomes 127.5 and so 128, while 1.7
  // becomes 255. Alpha has no place in a COLORREF and is dropped.
  const auto byte = [](float c) { return static_cast<int>(std::lround(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255.0f)); };
  return RGB(byte(colour.r), byte(colour.g), byte(colour.b));
}

LRESULT ColorSwatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: swatches[window] = AColor(1.0f, 1.0f, 1.0f); return 0;
    case WM_NCDESTROY: swatches.erase(window); return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillClient(dc, client, ToColorRef(swatches[window]));
      Outline(dc, client, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNSHADOW : COLOR_GRAYTEXT));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

// Produces the text for the linked edit. Floats get three decimals and lose trailing zeros down to
// one digit after the point: 2.500 shows as 2.5 and 3.000 as 3.0.
std::string Format(const SpinnerState& state) {
  if (state.indeterminate) return "";
  char text[64];
  if (state.type == EDITTYPE_INT) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(state.value)));
    return text;
  }
  std::snprintf(text, sizeof text, "%.3f", state.value);
  std::string shown = text;
  while (shown.size() > 1 && shown.back() == '0' && shown[shown.size() - 2] != '.') shown.pop_back();
  return shown;
}

// Brings the linked edit and the spinner's own window up to date with the state. It does not
// notify the parent, so silent changes can use it too.
void ShowValue(HWND spinner) {
  const SpinnerState& state = spinners[spinner];
  if (state.edit != nullptr) SetWindowText(state.edit, Format(state).c_str());
  InvalidateRect(spinner, nullptr, TRUE);
}

// Applies the limits first and then, for integer spinners, rounds to a whole number.
float Clamp(const SpinnerState& state, float value) {
  value = std::fmin(std::fmax(value, state.minimum), state.maximum);
  return state.type == EDITTYPE_INT ? std::round(value) : value;
}

// An integer spinner moves by whole numbers, at least one.
float Step(const SpinnerState& state) {
  return state.type == EDITTYPE_INT ? std::fmax(1.0f, std::round(state.scale)) : state.scale;
}

// Sends the parent a message with the control ID in the low word, the flag in the high word and
// the spinner's window in lParam. SendMessage returns only after the parent has handled it.
void Tell(HWND spinner, UINT message, bool flag) {
  SendMessage(GetParent(spinner), message, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(spinner)), flag ? 1 : 0),
              reinterpret_cast<LPARAM>(spinner));
}

// The path for changes the parent must hear about: drags, clicks, Enter in the edit and SetValue
// with notify. The state and the text are updated before Tell, so a handler that reads the spinner
// sees the new value.
void Change(HWND spinner, float value, bool dragging) {
  SpinnerState& state = spinners[spinner];
  state.value = Clamp(state, value);
  state.indeterminate = false;
  ShowValue(spinner);
  Tell(spinner, CC_SPINNER_CHANGE, dragging);
}

LRESULT SpinnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: spinners[window] = SpinnerState{}; return 0;
    case WM_NCDESTROY:
      // Drops the reverse link first, while the state still knows the edit; otherwise the edit
      // would lead to a spinner that is gone.
      if (HWND edit = spinners[window].edit) spinnerOfEdit.erase(edit);
      spinners.erase(window);
      return 0;
    case WM_LBUTTONDOWN: {
      SpinnerState& state = spinners[window];
      state.pressed = true;
      state.moved = false;
      state.pressY = state.lastY = GET_Y_LPARAM(lParam);
      // With the capture, the drag goes on when the pointer leaves this small window, and the
      // release arrives here too.
      SetCapture(window);
      Tell(window, CC_SPINNER_BUTTONDOWN, false);
      return 0;
    }
    case WM_MOUSEMOVE: {
      SpinnerState& state = spinners[window];
      const int y = GET_Y_LPARAM(lParam);
      // Purely horizontal movement is ignored and does not turn a click into a drag.
      if (!state.pressed || y == state.lastY) return 0;
      // Screen y grows downwards, so moving up counts as positive: from 40 to 35 is 5 pixels,
      // which adds 0.5 at a scale of 0.1.
      const int pixels = state.lastY - y;
      state.lastY = y;
      state.moved = true;
      Change(window, state.value + pixels * Step(state), true);
      return 0;
    }
    case WM_LBUTTONUP: {
      SpinnerState& state = spinners[window];
      // A release without a press in this spinner changes nothing and sends nothing.
      if (!state.pressed) return 0;
      state.pressed = false;
      ReleaseCapture();
      // A press without a drag is a click on an arrow: the upper half steps up, the lower half
      // down. With a height of 20, a press at y = 4 steps up.
      if (!state.moved) {
        RECT client;
        GetClientRect(window, &client);
        Change(window, state.value + (state.pressY < client.bottom / 2 ? Step(state) : -Step(state)), false);
      }
      // Sent after any final change, so the parent already has the last value when the interaction
      // ends.
      Tell(window, CC_SPINNER_BUTTONUP, true);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillClient(dc, client, GetSysColor(COLOR_BTNFACE));
      Outline(dc, client, GetSysColor(COLOR_BTNSHADOW));
      SetDCPenColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      const int cx = client.right / 2, quarter = client.bottom / 4;
      // Each arrow is three rows, 1, 3 and 5 pixels wide. LineTo leaves out its end point, hence
      // the extra 1. For a height of 16 the up arrow fills rows 3 to 5 and the down arrow rows 13
      // to 11, from tip to base.
      for (int i = 0; i < 3; ++i) {
        MoveToEx(dc, cx - i, quarter - 1 + i, nullptr);  // up arrow
        LineTo(dc, cx + i + 1, quarter - 1 + i);
        MoveToEx(dc, cx - i, 3 * quarter + 1 - i, nullptr);  // down arrow
        LineTo(dc, cx + i + 1, 3 * quarter + 1 - i);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT CustEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCDESTROY: {
      // If the edit goes before its spinner, both links are cleared, so ShowValue does not write
      // to a destroyed window.
      if (auto it = spinnerOfEdit.find(window); it != spinnerOfEdit.end()) {
        if (auto s = spinners.find(it->second); s != spinners.end()) s->second.edit = nullptr;
        spinnerOfEdit.erase(it);
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      const bool enabled = IsWindowEnabled(window) != FALSE;
      FillClient(dc, client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
      Outline(dc, client, GetSysColor(COLOR_BTNSHADOW));
      const std::string text = WindowTextOf(window);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      RECT area{client.left + 3, client.top, client.right, client.bottom};
      if (!text.empty()) DrawText(dc, text.c_str(), -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return DefWindowProc(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

// The initialiser runs the lambda once, during static initialisation; windows of these classes can
// only be created after that.
const bool registered = [] {
  bool all = true;
  const std::pair<LPCSTR, WNDPROC> classes[] = {{CUSTBUTTONWINDOWCLASS, CustButtonProc},
                                                      {SPINNERWINDOWCLASS, SpinnerProc},
                                                      {CUSTEDITWINDOWCLASS, CustEditProc},
                                                      {COLORSWATCHWINDOWCLASS, ColorSwatchProc}};
  for (auto [name, procedure] : classes) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    // RegisterClass stands before the && so that a failure of one class does not keep the later
    // ones from being tried.
    all = RegisterClass(&windowClass) != 0 && all;
  }
  return all;
}();
// Counts the ICustEdit wrappers handed out and not yet released, not the edit windows.
int liveCustEdits = 0;

// Edits have no state map of their own, so they are recognised by window class name.
bool IsCustEdit(HWND window) {
  char className[32] = {};
  return GetClassName(window, className, sizeof className) > 0 && std::strcmp(className, CUSTEDITWINDOWCLASS) == 0;
}

// Enter in a spinner's edit: the typed number becomes the value; other text is taken back.
bool EnterInSpinnerEdit(HWND edit) {
  auto it = spinnerOfEdit.find(edit);
  // An edit without a live spinner has nothing to validate; true lets the caller pass Enter on to
  // the parent.
  if (it == spinnerOfEdit.end() || spinners.count(it->second) == 0) return true;
  const HWND spinner = it->second;
  const std::string text = WindowTextOf(edit);
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // The whole text must be one finite number: "12abc" stops before the end and "inf" is not
  // finite, so both are refused, while "1e2" counts as 100.
  const bool number = !text.empty() && end != nullptr && *end == '\0' && std::isfinite(value);
  if (!number) {
    ShowValue(spinner);
    return false;
  }
  // Change applies the limits and rewrites the edit, so 150 typed into a 0..100 spinner shows as
  // 100.0.
  Change(spinner, value, false);
  return true;
}
}  // namespace

void ICustButton::SetType(int type) {
  if (auto it = buttons.find(window); it != buttons.end()) it->second.type = type;
}

// Sends no BN_CLICKED, so a parent can call this from its own click handler without being called
// again.
void ICustButton::SetCheck(BOOL checked) {
  if (auto it = buttons.find(window); it != buttons.end()) {
    it->second.checked = checked != FALSE;
    InvalidateRect(window, nullptr, TRUE);
  }
}

BOOL ICustButton::IsChecked() {
  auto it = buttons.find(window);
  return it != buttons.end() && it->second.checked ? TRUE : FALSE;
}

void ICustButton::SetText(const MCHAR* text) { SetWindowText(window, text); }

// The slots follow the order PaintButton indexes, and -1 leaves a slot without an image. The list
// is kept by handle and not destroyed here, so it must last as long as the button draws from it.
void ICustButton::SetImage(IMAGELIST* images, int outEnabled, int inEnabled, int outDisabled, int inDisabled, int,
                           int) {
  auto it = buttons.find(window);
  if (it == buttons.end()) return;
  it->second.images = images;
  const int which[4] = {outEnabled, inEnabled, outDisabled, inDisabled};
  std::copy(which, which + 4, it->second.image);
  InvalidateRect(window, nullptr, TRUE);
}

void ICustButton::SetHighlightColor(COLORREF colour) {
  if (auto it = buttons.find(window); it != buttons.end()) it->second.highlight = colour;
}

COLORREF ICustButton::GetHighlightColor() {
  auto it = buttons.find(window);
  return it != buttons.end() ? it->second.highlight : GREEN_WASH;
}

// The button does not take ownership of the manager, which must stay alive while it is set.
void ICustButton::SetDADMgr(DADMgr* manager) {
  if (auto it = buttons.find(window); it != buttons.end()) it->second.dragAndDrop = manager;
}

DADMgr* ICustButton::GetDADMgr() {
  auto it = buttons.find(window);
  return it != buttons.end() ? it->second.dragAndDrop : nullptr;
}

// Stores the colour unrounded and returns the previous one as a COLORREF, or 0 if the window is
// not a swatch. The parent is told after the new colour is stored, so its handler can read it
// back.
COLORREF IColorSwatch::SetAColor(const AColor& colour, int notify) {
  auto it = swatches.find(window);
  if (it == swatches.end()) return 0;
  const COLORREF before = ToColorRef(it->second);
  it->second = colour;
  InvalidateRect(window, nullptr, TRUE);
  if (notify)
    SendMessage(GetParent(window), CC_COLOR_CHANGE, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), 1),
                reinterpret_cast<LPARAM>(window));
  return before;
}

COLORREF IColorSwatch::SetColor(const Color& colour, int notify) { return SetAColor(AColor(colour), notify); }

COLORREF IColorSwatch::SetColor(COLORREF colour, int notify) {
  // Dividing by 255 is undone by the rounding in ToColorRef, so a byte of 128 comes back as 128.
  return SetAColor(AColor(GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f), notify);
}

COLORREF IColorSwatch::GetColor() { return ToColorRef(GetAColor()); }

AColor IColorSwatch::GetAColor() {
  auto it = swatches.find(window);
  return it != swatches.end() ? it->second : AColor();
}

// Each call makes a new wrapper, which the caller returns through ReleaseIColorSwatch. Wrappers
// for one window share its state in the map, and deleting one leaves the window alone.
IColorSwatch* GetIColorSwatch(HWND window) {
  (void)registered;
  return swatches.count(window) != 0 ? new IColorSwatch(window) : nullptr;
}

void ReleaseIColorSwatch(IColorSwatch* swatch) { delete swatch; }

ICustButton* GetICustButton(HWND window) {
  (void)registered;
  return buttons.count(window) != 0 ? new ICustButton(window) : nullptr;
}

void ReleaseICustButton(ICustButton* button) { delete button; }

void ICustEdit::GetText(MCHAR* text, int size) {
  // GetWindowText returns 0 for empty text and for failure; both then give the caller an empty,
  // terminated string.
  if (text != nullptr && size > 0 && GetWindowText(window, text, size) == 0) text[0] = 0;
}

ICustEdit* GetICustEdit(HWND window) {
  (void)registered;
  if (!IsCustEdit(window)) return nullptr;
  ++liveCustEdits;
  return new ICustEdit(window);
}

void ReleaseICustEdit(ICustEdit* edit) {
  // A null edit returns before the count drops, since GetICustEdit did not count it either.
  if (edit == nullptr) return;
  --liveCustEdits;
  delete edit;
}

float ISpinnerControl::GetFVal() {
  auto it = spinners.find(window);
  return it != spinners.end() ? it->second.value : 0.0f;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int ISpinnerControl::GetIVal() { return static_cast<int>(std::lround(GetFVal())); }

// Both paths limit the value, end the indeterminate state and refresh the text; only the notify
// path sends CC_SPINNER_CHANGE.
void ISpinnerControl::SetValue(float value, int notify) {
  auto it = spinners.find(window);
  if (it == spinners.end()) return;
  if (notify) {
    Change(window, value, false);
    return;
  }
  it->second.value = Clamp(it->second, value);
  it->second.indeterminate = false;
  ShowValue(window);
}

void ISpinnerControl::SetValue(int value, int notify) { SetValue(static_cast<float>(value), notify); }

// Without limitCurrent, a value outside the new limits stays until the next change passes through
// Clamp. The parent is not told in either case.
void ISpinnerControl::SetLimits(float minimum, float maximum, int limitCurrent) {
  auto it = spinners.find(window);
  if (it == spinners.end()) return;
  it->second.minimum = minimum;
  it->second.maximum = maximum;
  if (limitCurrent) {
    it->second.value = Clamp(it->second, it->second.value);
    ShowValue(window);
  }
}

void ISpinnerControl::SetLimits(int minimum, int maximum, int limitCurrent) {
  SetLimits(static_cast<float>(minimum), static_cast<float>(maximum), limitCurrent);
}

void ISpinnerControl::SetScale(float scale) {
  if (auto it = spinners.find(window); it != spinners.end()) it->second.scale = scale;
}

void ISpinnerControl::LinkToEdit(HWND edit, int type) {
  auto it = spinners.find(window);
  if (it == spinners.end()) return;
  // The old edit's reverse link has to go before the handle is overwritten, or Enter there would
  // still change this spinner.
  if (it->second.edit != nullptr) spinnerOfEdit.erase(it->second.edit);
  // A window that is not a custom edit leaves the spinner unlinked, though the type still applies.
  it->second.edit = IsCustEdit(edit) ? edit : nullptr;
  it->second.type = type;
  if (it->second.edit != nullptr) spinnerOfEdit[edit] = window;
  ShowValue(window);
}

// GetFVal still returns the number kept underneath; the next SetValue or user change ends this
// state.
void ISpinnerControl::SetIndeterminate(BOOL on) {
  auto it = spinners.find(window);
  if (it == spinners.end()) return;
  it->second.indeterminate = on != FALSE;
  ShowValue(window);
}

BOOL ISpinnerControl::IsIndeterminate() {
  auto it = spinners.find(window);
  return it != spinners.end() && it->second.indeterminate ? TRUE : FALSE;
}

void ISpinnerControl::Enable(BOOL enable) {
  EnableWindow(window, enable);
  // The linked edit is switched along with the spinner, so neither accepts input alone.
  if (auto it = spinners.find(window); it != spinners.end() && it->second.edit != nullptr)
    EnableWindow(it->second.edit, enable);
}

ISpinnerControl* GetISpinner(HWND window) {
  (void)registered;
  return spinners.count(window) != 0 ? new ISpinnerControl(window) : nullptr;
}

void ReleaseISpinner(ISpinnerControl* spinner) { delete spinner; }

int host_testing::LiveCustEdits() { return liveCustEdits; }

// Stands in for the keyboard in tests. A linked spinner takes the number before the parent hears
// of Enter, and a refused text sends no message. The result is true once the text was entered,
// even if Enter then put the old value back.
bool host_testing::TypeInCustEdit(HWND edit, const std::string& text, bool pressEnter) {
  if (!IsCustEdit(edit) || !IsWindowEnabled(edit)) return false;
  SetWindowText(edit, text.c_str());
  if (pressEnter && EnterInSpinnerEdit(edit))
    SendMessage(GetParent(edit), WM_CUSTEDIT_ENTER, static_cast<WPARAM>(GetDlgCtrlID(edit)), reinterpret_cast<LPARAM>(edit));
  return true;
}

// Follows the order of a real drop: the manager is asked first, and Drop is called only if it
// agrees.
bool host_testing::DropOnCustButton(HWND button, ReferenceTarget* dropped, SClass_ID type) {
  auto it = buttons.find(button);
  if (it == buttons.end() || it->second.dragAndDrop == nullptr || !IsWindowEnabled(button)) return false;
  DADMgr* manager = it->second.dragAndDrop;
  const POINT point{1, 1};
  if (!manager->OkToDrop(dropped, nullptr, button, point, type)) return false;
  manager->Drop(dropped, button, point, type);
  return true;
}

bool host_testing::ChooseSwatchColor(HWND swatch, const Color& colour) {
  if (swatches.count(swatch) == 0 || !IsWindowEnabled(swatch)) return false;
  // Passing TRUE for notify makes the parent hear of the colour as it would of a user's choice.
  IColorSwatch(swatch).SetColor(colour, TRUE);
  return true;
}
