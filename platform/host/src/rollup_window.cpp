// The command panel's rollup window: its panels, their title bars, and the picture of the
// whole panel.
#include "host/rollup_window.h"

#include <algorithm>
#include <utility>

#include "host/host_testing.h"
#include "host/interface.h"
#include "win/win_testing.h"

namespace {
constexpr const char* kTitleBarClass = "RollupTitle";
constexpr int kSignSize = 7;     // the "+" / "-" sign, in pixels
constexpr int kPanelGap = 4;     // between two panels of the picture

// The pointer is stored only after CreateWindowEx returns, so messages sent during creation find
// null here.
IRollupWindow* RollupOf(HWND titleBar) { return reinterpret_cast<IRollupWindow*>(GetWindowLongPtr(titleBar, GWLP_USERDATA)); }

void PaintTitleBar(HWND titleBar) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(titleBar, &paint);
  RECT client;
  GetClientRect(titleBar, &client);
  SelectObject(dc, GetStockObject(DC_PEN));
  SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
  SetDCBrushColor(dc, GetSysColor(COLOR_BTNFACE));
  Rectangle(dc, client.left, client.top, client.right, client.bottom);

  IRollupWindow* rollup = RollupOf(titleBar);
  const int index = rollup != nullptr ? rollup->GetTitleBarPanel(titleBar) : -1;
  const bool open = index >= 0 && rollup->IsPanelOpen(index);
  const int left = 6, middle = client.bottom / 2;
  SetDCPenColor(dc, GetSysColor(COLOR_BTNTEXT));
  MoveToEx(dc, left, middle, nullptr);
  LineTo(dc, left + kSignSize, middle);
  // A closed or unknown panel gets the upright stroke that turns "-" into "+". LineTo leaves out
  // its end point, hence the + 1: with a sign of 7 the stroke runs from middle - 3 to middle + 3,
  // at x = 9.
  if (!open) {
    MoveToEx(dc, left + kSignSize / 2, middle - kSignSize / 2, nullptr);
    LineTo(dc, left + kSignSize / 2, middle + kSignSize / 2 + 1);
  }

  // GetWindowText cuts a longer title to fit, terminator included.
  char title[256] = {};
  GetWindowText(titleBar, title, sizeof title);
  SelectObject(dc, GetCOREInterface()->GetAppHFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // The same margin of 6 + 7 + 4 = 17 pixels on both sides keeps the title centred in the whole
  // bar; a bar 200 wide gives 17 to 183.
  RECT area{left + kSignSize + 4, client.top, client.right - (left + kSignSize + 4), client.bottom};
  if (title[0] != '\0') DrawText(dc, title, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EndPaint(titleBar, &paint);
}

LRESULT CALLBACK TitleBarProc(HWND titleBar, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintTitleBar(titleBar); return 0;
    case WM_LBUTTONUP: {
      IRollupWindow* rollup = RollupOf(titleBar);
      // The lookup prunes first and may destroy this very title bar if its dialog is gone; the
      // index is then -1 and nothing is toggled.
      const int index = rollup != nullptr ? rollup->GetTitleBarPanel(titleBar) : -1;
      if (index >= 0) rollup->SetPanelOpen(index, !rollup->IsPanelOpen(index));
      return 0;
    }
    default: return DefWindowProc(titleBar, message, wParam, lParam);
  }
}

HWND MakeTitleBar(IRollupWindow* rollup, const std::string& title, int width) {
  // The window class is registered once, on the first call. A failure is remembered too, and later
  // calls then return null.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = TitleBarProc;
    windowClass.lpszClassName = kTitleBarClass;
    return RegisterClass(&windowClass) != 0;
  }();
  if (!registered) return nullptr;
  const HWND titleBar = CreateWindowEx(0, kTitleBarClass, title.c_str(), WS_VISIBLE, 0, 0, width, kRollupTitleHeight,
                                       nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtr(titleBar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(rollup));
  return titleBar;
}

int WidthOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect.right - rect.left;
}
}  // namespace

// The host process ends without destroying windows: the window tree may be gone by then.
IRollupWindow::~IRollupWindow() = default;

// A dialog may be destroyed without RemovePanel being called, so the lookups drop such panels
// first, along with their title bars. Later panels then move down: if the dialog of panel 0 is
// gone, index 0 means the former panel 1.
void IRollupWindow::Prune() {
  for (auto it = panels.begin(); it != panels.end();) {
    if (IsWindow(it->dialog)) {
      ++it;
      continue;
    }
    DestroyWindow(it->titleBar);
    it = panels.erase(it);
  }
}

// The pointer holds only until panels next changes, since an insertion or erasure moves the
// elements.
IRollupWindow::Panel* IRollupWindow::At(int index) {
  Prune();
  return index >= 0 && index < static_cast<int>(panels.size()) ? &panels[index] : nullptr;
}

int IRollupWindow::GetNumPanels() {
  Prune();
  return static_cast<int>(panels.size());
}

HWND IRollupWindow::GetPanelDlg(int index) {
  const Panel* panel = At(index);
  return panel != nullptr ? panel->dialog : nullptr;
}

int IRollupWindow::GetPanelIndex(HWND dialog) {
  Prune();
  for (size_t i = 0; i < panels.size(); ++i)
    if (dialog != nullptr && panels[i].dialog == dialog) return static_cast<int>(i);
  return -1;
}

// The text belongs to the panel's own string, so a caller must copy it to keep it beyond a change
// to the panels.
const MCHAR* IRollupWindow::GetPanelTitle(int index) {
  const Panel* panel = At(index);
  return panel != nullptr ? panel->title.c_str() : _M("");
}

int IRollupWindow::GetPanelHeight(int index) {
  const Panel* panel = At(index);
  return panel != nullptr ? panel->height : 0;
}

void IRollupWindow::SetPanelHeight(int index, int height) {
  Panel* panel = At(index);
  if (panel == nullptr) return;
  panel->height = std::max(0, height);
  // SWP_NOMOVE makes the two zeros for the position ignored, and the width is passed back
  // unchanged.
  SetWindowPos(panel->dialog, nullptr, 0, 0, WidthOf(panel->dialog), panel->height, SWP_NOMOVE | SWP_NOZORDER);
}

BOOL IRollupWindow::IsPanelOpen(int index) {
  const Panel* panel = At(index);
  return panel != nullptr && panel->open ? TRUE : FALSE;
}

void IRollupWindow::SetPanelOpen(int index, BOOL isOpen) {
  Panel* panel = At(index);
  if (panel == nullptr) return;
  panel->open = isOpen != FALSE;
  ShowWindow(panel->dialog, panel->open ? SW_SHOW : SW_HIDE);
  // The title bar reads the open state when it paints, so it must be repainted to change its sign.
  InvalidateRect(panel->titleBar, nullptr, TRUE);
}

// Returns the panel's index, or -1 for a dialog that is not a window. A dialog already present
// keeps its old title, state and category, and its index is returned.
int IRollupWindow::AddPanel(HWND dialog, const MCHAR* title, DWORD flags, int category) {
  if (dialog == nullptr || !IsWindow(dialog)) return -1;
  if (const int known = GetPanelIndex(dialog); known >= 0) return known;
  RECT rect{};
  GetWindowRect(dialog, &rect);
  Panel panel{dialog, nullptr, title != nullptr ? title : _M(""), category, (flags & APPENDROLL_CLOSED) == 0,
              static_cast<int>(rect.bottom - rect.top)};
  panel.titleBar = MakeTitleBar(this, Utf8String(panel.title), static_cast<int>(rect.right - rect.left));
  // Panels are ordered by category, and by order of adding within one. With categories 10, 20, 20,
  // 30, a new 20 goes in at index 3.
  const auto place = std::find_if(panels.begin(), panels.end(), [&](const Panel& p) { return p.category > category; });
  // Worked out before the insertion, which invalidates place.
  const int index = static_cast<int>(place - panels.begin());
  panels.insert(place, panel);
  ShowWindow(dialog, panel.open ? SW_SHOW : SW_HIDE);
  return index;
}

// Compares handles without pruning, so it also works for a dialog already destroyed. Only the
// title bar is destroyed; the dialog is left to its owner.
void IRollupWindow::RemovePanel(HWND dialog) {
  for (auto it = panels.begin(); it != panels.end(); ++it)
    if (it->dialog == dialog) {
      DestroyWindow(it->titleBar);
      panels.erase(it);
      return;
    }
}

HWND IRollupWindow::GetPanelTitleBar(int index) {
  const Panel* panel = At(index);
  return panel != nullptr ? panel->titleBar : nullptr;
}

int IRollupWindow::GetTitleBarPanel(HWND titleBar) {
  Prune();
  for (size_t i = 0; i < panels.size(); ++i)
    if (titleBar != nullptr && panels[i].titleBar == titleBar) return static_cast<int>(i);
  return -1;
}

int IRollupWindow::GetPanelCategory(int index) {
  const Panel* panel = At(index);
  return panel != nullptr ? panel->category : 0;
}

void IRollupWindow::Clear() {
  // The list is emptied before any window is destroyed, so a message sent during destruction finds
  // no half-removed panel. The dialogs themselves stay.
  const std::vector<Panel> dropped = std::exchange(panels, {});
  for (const Panel& panel : dropped) DestroyWindow(panel.titleBar);
}

// Each panel's title bar, and under it the open panel's dialog cut or filled to the panel's
// height; the panels one under the other with a gap of the panel's background between them.
win_testing::WindowImage host_testing::DrawCommandPanel() {
  IRollupWindow* rollup = GetCOREInterface()->GetCommandPanelRollup();
  struct Part {
    win_testing::WindowImage image;
    int top, height;
  };
  // The parts are drawn and placed first, because the picture's width is known only when the
  // widest has been seen.
  std::vector<Part> parts;
  win_testing::WindowImage panel;
  for (int i = 0; i < rollup->GetNumPanels(); ++i) {
    // The gap goes before every panel but the first. For a closed panel and then an open one of
    // height 100, the dialog starts at two title heights + 4 and the picture ends 100 below that.
    if (i > 0) panel.height += kPanelGap;
    parts.push_back(Part{win_testing::DrawWindowTree(rollup->GetPanelTitleBar(i)), panel.height, kRollupTitleHeight});
    panel.height += kRollupTitleHeight;
    if (rollup->IsPanelOpen(i)) {
      parts.push_back(Part{win_testing::DrawWindowTree(rollup->GetPanelDlg(i)), panel.height, rollup->GetPanelHeight(i)});
      panel.height += rollup->GetPanelHeight(i);
    }
  }
  for (const Part& part : parts) panel.width = std::max(panel.width, part.image.width);
  if (panel.width == 0 || panel.height == 0) return win_testing::WindowImage{};
  const COLORREF back = GetSysColor(COLOR_BTNSHADOW);
  // Three bytes per pixel, rows packed without padding. Filling it all with the background first
  // leaves that colour in the gaps, beside narrower parts and below short dialogs.
  panel.rgb.resize(static_cast<size_t>(panel.width) * panel.height * 3);
  for (size_t p = 0; p < panel.rgb.size(); p += 3)
    panel.rgb[p] = GetRValue(back), panel.rgb[p + 1] = GetGValue(back), panel.rgb[p + 2] = GetBValue(back);
  for (const Part& part : parts) {
    // A dialog image of 120 rows in a panel of height 100 loses its last 20 rows.
    const int rows = std::min(part.height, part.image.height);
    for (int y = 0; y < rows; ++y)
      std::copy(&part.image.rgb[static_cast<size_t>(y) * part.image.width * 3],
                &part.image.rgb[static_cast<size_t>(y + 1) * part.image.width * 3],
                &panel.rgb[(static_cast<size_t>(part.top + y) * panel.width) * 3]);
  }
  return panel;
}
