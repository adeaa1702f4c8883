/*
 * Collects a dialog's controls row by row. Each call places its controls at the running y, moves y
 * below them and returns the layout, so chained calls appear on screen in the order they are made.
 * Dialog then combines the gathered controls with the height reached.
 */
#include "scatter/rollout_layout.h"

#include <deque>

namespace verrandor {

namespace {
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr int kPanelWidth = 162;
}  // namespace

LPCSTR BitmapName(int bitmapId) {
  // A deque keeps its elements in place as it grows.
  static std::deque<std::string> names;
  // A short string may hold its characters inside the object itself, so moving the elements would
  // break pointers handed out earlier. Each call adds an entry, even for an id seen before.
  names.push_back("#" + std::to_string(bitmapId));
  return names.back().c_str();
}

RolloutLayout& RolloutLayout::Label(int id, LPCSTR text, int lines) {
  controls.push_back({"Static", id, text, 6, y, 150, 14 * lines, SS_LEFT});
  // Three lines are 42 high and move y by 46, which leaves a gap of 4.
  y += 14 * lines + 4;
  return *this;
}

RolloutLayout& RolloutLayout::Spinner(LPCSTR label, int editId, int spinnerId, int labelId) {
  controls.push_back({"Static", labelId, label, 6, y + 2, 80, 14, SS_LEFT});
  controls.push_back({CUSTEDITWINDOWCLASS, editId, "", 90, y, 56, 16, 0});
  // The spinner starts where the edit ends, at 90 + 56 = 146.
  controls.push_back({SPINNERWINDOWCLASS, spinnerId, "", 146, y, 10, 16, 0});
  y += 20;
  return *this;
}

// The heads start at 28 and 92, the x of the two edits in SpinnerPair; keep them in step.
RolloutLayout& RolloutLayout::Heads(LPCSTR left, LPCSTR right) {
  controls.push_back({"Static", -1, left, 28, y, 56, 14, SS_CENTER});
  controls.push_back({"Static", -1, right, 92, y, 56, 14, SS_CENTER});
  y += 16;
  return *this;
}

RolloutLayout& RolloutLayout::SpinnerPair(LPCSTR label, int editA, int spinnerA, int editB, int spinnerB) {
  controls.push_back({"Static", -1, label, 6, y + 2, 20, 14, SS_LEFT});
  controls.push_back({CUSTEDITWINDOWCLASS, editA, "", 28, y, 46, 16, 0});
  controls.push_back({SPINNERWINDOWCLASS, spinnerA, "", 74, y, 10, 16, 0});
  controls.push_back({CUSTEDITWINDOWCLASS, editB, "", 92, y, 54, 16, 0});
  controls.push_back({SPINNERWINDOWCLASS, spinnerB, "", 146, y, 10, 16, 0});
  y += 20;
  return *this;
}

RolloutLayout& RolloutLayout::Check(int id, LPCSTR text) {
  controls.push_back({"Button", id, text, 6, y, 150, 14, kCheckBox});
  y += 18;
  return *this;
}

// Sets no WS_GROUP of its own, unlike a radio row, so the start of a group has to come in through
// extraStyle.
RolloutLayout& RolloutLayout::Radio(int id, LPCSTR text, DWORD extraStyle) {
  controls.push_back({"Button", id, text, 12, y, 144, 14, kRadio | extraStyle});
  y += 18;
  return *this;
}

RolloutLayout& RolloutLayout::Row(LPCSTR label, DWORD style, const std::vector<std::pair<int, LPCSTR>>& buttons) {
  controls.push_back({"Static", -1, label, 6, y, 60, 14, SS_LEFT});
  // The buttons share 88 pixels: three get 29 each and are 27 wide, leaving 2 between them. An
  // empty list gives just the label and no division by zero.
  const int width = buttons.empty() ? 0 : (150 - 62) / static_cast<int>(buttons.size());
  int x = 68;
  // Only the first radio button opens a group, which keeps the row's choice apart from the radio
  // buttons above it.
  for (size_t i = 0; i < buttons.size(); ++i, x += width)
    controls.push_back({"Button", buttons[i].first, buttons[i].second, x, y, width - 2, 14,
                        style | (i == 0 && style == kRadio ? WS_GROUP : 0)});
  y += 18;
  return *this;
}

RolloutLayout& RolloutLayout::RadioRow(LPCSTR label, std::vector<std::pair<int, LPCSTR>> buttons) {
  return Row(label, kRadio, buttons);
}

RolloutLayout& RolloutLayout::CheckRow(LPCSTR label, std::vector<std::pair<int, LPCSTR>> boxes) {
  return Row(label, kCheckBox, boxes);
}

RolloutLayout& RolloutLayout::Button(LPCSTR className, int id, LPCSTR text, int checkId, LPCSTR checkText) {
  int x = 6;
  if (checkId != -1) {
    controls.push_back({"Button", checkId, checkText, 6, y + 2, 62, 14, kCheckBox});
    x = 70;
  }
  // The right edge stays at 156: the button is 150 wide alone and 86 wide after a check box.
  controls.push_back({className, id, text, x, y, 156 - x, 18, 0});
  y += 22;
  return *this;
}

RolloutLayout& RolloutLayout::Push(int id, LPCSTR text) {
  controls.push_back({"Button", id, text, 6, y, 150, 16, BS_PUSHBUTTON | WS_TABSTOP});
  y += 20;
  return *this;
}

RolloutLayout& RolloutLayout::CurveRow(int checkId, LPCSTR text, int curveButtonId) {
  controls.push_back({"Button", checkId, text, 6, y + 1, 96, 14, kCheckBox});
  controls.push_back({"Button", curveButtonId, "Curve...", 104, y, 52, 16, BS_PUSHBUTTON | WS_TABSTOP});
  y += 20;
  return *this;
}

RolloutLayout& RolloutLayout::Picture(int bitmapId, int height) {
  // Centres the picture: (162 - 140) / 2 puts it at x = 11.
  controls.push_back({"Static", -1, BitmapName(bitmapId), (kPanelWidth - kHelpPictureWidth) / 2, y,
                      kHelpPictureWidth, height, SS_BITMAP});
  y += height + 4;
  return *this;
}

// The template gets a copy of the controls, so the layout itself stays unchanged.
DialogTemplate RolloutLayout::Dialog(int id, LPCSTR title) const { return {id, title, kPanelWidth, y + 6, 0, controls}; }

}  // namespace verrandor
