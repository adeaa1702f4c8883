// The standard controls: what each keeps, how it answers the user and how it draws; the
// keyboard focus; walking and mapping the window tree.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "gdi_objects.h"
#include "window_tree.h"

namespace {
using win_internal::FindWindow;
using win_internal::Window;

// Supplies the window procedures of buttons, statics, edits and combo boxes, along with focus,
// coordinate mapping and an off-screen picture of a window tree. What a control keeps beyond its
// Window lies in a ControlState, created on first use and erased on WM_NCDESTROY; the text stays
// in the Window. Input arrives as messages that change the state, invalidate the control and tell
// the parent through Notify. For a picture, PaintTree sends WM_PAINT down the tree, the procedures
// draw with a Painter, and Compose lays the surfaces over each other.
struct ControlState {
  WPARAM check = BST_UNCHECKED;
  HGDIOBJ image = nullptr;  // a static picture's bitmap (the caller's)
  HGDIOBJ ownImage = nullptr;  // the bitmap a picture loaded itself, until it is replaced
  std::vector<std::string> items;
  int selection = -1;
  int selectionStart = 0, selectionEnd = 0, caret = 0;  // an edit's selection and caret
  int firstVisibleLine = 0;                              // a multi-line edit's scroll
};
std::map<HWND, ControlState> states;
// May still name a window that has gone. GetFocus filters that out, so read the focus through it.
HWND focus = nullptr;

// Creates a default entry for a window it does not know. References stay good while other controls
// are added, because a map does not move its elements.
ControlState& State(HWND window) { return states[window]; }

// Sent, not posted: the parent's handler has run when this returns, and it may have changed or
// destroyed the control.
void Notify(HWND control, WORD code) {
  SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
              reinterpret_cast<LPARAM>(control));
}

// The masked bits form a number, not a set of flags, so kinds must be compared with ==.
DWORD ButtonKind(HWND window) { return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)) & BS_TYPEMASK; }

// The automatic radio buttons of the window's group: its siblings in creation order from the
// last WS_GROUP mark at or before it up to the next mark.
std::vector<HWND> RadioGroup(HWND window) {
  Window* self = FindWindow(window);
  if (self == nullptr || self->parent == nullptr) return {window};
  std::vector<Window*> siblings = self->parent->children;
  // The children are kept in z order, as Compose reads them; sorting by handle value gives the
  // creation order that the group rule needs.
  std::sort(siblings.begin(), siblings.end(), [](const Window* a, const Window* b) {
    return reinterpret_cast<uintptr_t>(a->handle) < reinterpret_cast<uintptr_t>(b->handle);
  });
  const auto at = std::find(siblings.begin(), siblings.end(), self);
  auto first = at;
  while (first != siblings.begin() && !((*first)->style & WS_GROUP)) --first;
  std::vector<HWND> group;
  for (auto it = first; it != siblings.end(); ++it) {
    // With A, B, C and D where A and D carry the mark, asking for C steps back to A and stops
    // before D, which leaves A, B and C.
    if (it != first && ((*it)->style & WS_GROUP)) break;
    if ((*it)->className == "Button" && ((*it)->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) group.push_back((*it)->handle);
  }
  return group;
}

// The check is changed before BN_CLICKED goes out, so the parent's handler reads the new state.
// The kinds that are not automatic only notify, and their check is left to the parent.
void Click(HWND window) {
  const DWORD kind = ButtonKind(window);
  if (kind == BS_AUTOCHECKBOX)
    SendMessage(window, BM_SETCHECK, State(window).check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  if (kind == BS_AUTORADIOBUTTON) {
    // Sent as messages rather than written to the state, so that each button's procedure also
    // invalidates it.
    for (HWND other : RadioGroup(window))
      if (other != window) SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessage(window, BM_SETCHECK, BST_CHECKED, 0);
  }
  Notify(window, BN_CLICKED);
}

// Painting helpers: one context for the whole client area.
struct Painter {
  HWND window;
  PAINTSTRUCT paint;
  HDC dc;
  RECT client;
  // BeginPaint here pairs with EndPaint in the destructor, so each way out of a WM_PAINT case ends
  // the paint. The text colour is chosen once, by whether the window is enabled, and holds for the
  // Text calls that follow.
  explicit Painter(HWND window) : window(window), dc(BeginPaint(window, &paint)) {
    GetClientRect(window, &client);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  ~Painter() { EndPaint(window, &paint); }
  // The colour is a system colour index such as COLOR_BTNFACE, not an RGB value.
  void Fill(RECT area, int colour) {
    SetDCBrushColor(dc, GetSysColor(colour));
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
  // Rectangle uses the selected pen and brush, so the stock DC objects are selected and then
  // coloured. They stay selected, and the lines drawn after a Box rely on that: they only set the
  // pen colour.
  void Box(RECT area, int fill, int outline) {
    SelectObject(dc, GetStockObject(DC_PEN));
    SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCPenColor(dc, GetSysColor(outline));
    SetDCBrushColor(dc, GetSysColor(fill));
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
  }
  void Text(const std::string& text, RECT area, UINT format) {
    if (!text.empty()) DrawText(dc, text.c_str(), -1, &area, format | DT_SINGLELINE);
  }
};

std::string TextOf(HWND window) {
  Window* w = FindWindow(window);
  return w ? w->text : std::string();
}

void PaintButton(HWND window) {
  Painter p(window);
  const DWORD kind = ButtonKind(window);
  const RECT c = p.client;
  const std::string text = TextOf(window);
  p.Fill(c, COLOR_BTNFACE);
  const bool checked = State(window).check == BST_CHECKED;
  const int boxSize = 13;
  // Centres the box: a client height of 23 puts its top at 5 and its bottom at 18.
  const int top = (c.bottom - boxSize) / 2;
  if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
    p.Box(RECT{0, top, boxSize, top + boxSize}, IsWindowEnabled(window) ? COLOR_WINDOW : COLOR_BTNFACE, COLOR_BTNSHADOW);
    if (checked) {
      SetDCPenColor(p.dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      // Two strokes, one pixel apart, make the tick thicker; each goes down to the right and then
      // up.
      for (int d = 0; d < 2; ++d) {
        MoveToEx(p.dc, 3, top + 6 + d, nullptr);
        LineTo(p.dc, 5, top + 8 + d);
        LineTo(p.dc, 10, top + 3 + d);
      }
    }
    p.Text(text, RECT{boxSize + 4, 0, c.right, c.bottom}, DT_LEFT | DT_VCENTER);
  } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
    // Ellipse is called without Box, so the DC pen and brush have to be selected here.
    SelectObject(p.dc, GetStockObject(DC_PEN));
    SelectObject(p.dc, GetStockObject(DC_BRUSH));
    SetDCPenColor(p.dc, GetSysColor(COLOR_BTNSHADOW));
    SetDCBrushColor(p.dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOW : COLOR_BTNFACE));
    Ellipse(p.dc, 0, top, boxSize, top + boxSize);
    if (checked) {
      SetDCPenColor(p.dc, GetSysColor(COLOR_WINDOWTEXT));
      SetDCBrushColor(p.dc, GetSysColor(COLOR_WINDOWTEXT));
      // An inset of 4 on each side of the 13-pixel circle leaves a dot 5 pixels across.
      Ellipse(p.dc, 4, top + 4, boxSize - 4, top + boxSize - 4);
    }
    p.Text(text, RECT{boxSize + 4, 0, c.right, c.bottom}, DT_LEFT | DT_VCENTER);
  } else if (kind == BS_GROUPBOX) {
    // The frame starts 7 pixels down so that its top line runs behind the caption. The fill below
    // then blanks that line from 2 pixels before the text to 2 pixels after it.
    p.Box(RECT{0, 7, c.right, c.bottom}, COLOR_BTNFACE, COLOR_BTNSHADOW);
    SIZE size;
    GetTextExtentPoint32(p.dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (!text.empty()) p.Fill(RECT{6, 0, 10 + size.cx, size.cy}, COLOR_BTNFACE);
    p.Text(text, RECT{8, 0, c.right, 14}, DT_LEFT);
  } else {
    // Push buttons and the kinds not named above end up here; a checked one gets the lighter face.
    p.Box(c, checked ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE, COLOR_BTNSHADOW);
    p.Text(text, c, DT_CENTER | DT_VCENTER);
  }
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCDESTROY: states.erase(window); return 0;
    case WM_LBUTTONUP:
      if (IsWindowEnabled(window) && ButtonKind(window) != BS_GROUPBOX) Click(window);
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(window)) Click(window);
      return 0;
    case BM_GETCHECK: return static_cast<LRESULT>(State(window).check);
    case BM_SETCHECK:
      // Values other than BST_CHECKED are stored as unchecked, so there is no third state.
      State(window).check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT: PaintButton(window); return 0;
    // Invalidating only marks the window, so the new text is in place before a paint from the pump
    // reads it.
    case WM_SETTEXT:
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return DefWindowProc(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // A picture whose text names a bitmap resource ("#id") of its module shows that bitmap.
      const DWORD style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
      const Window* self = FindWindow(window);
      // Needs at least one character after the sign. Text that is not a number turns into 0 and is
      // rejected below, while #12 loads bitmap 12.
      if ((style & SS_TYPEMASK) == SS_BITMAP && self->text.size() > 1 && self->text[0] == '#') {
        const int id = std::atoi(self->text.c_str() + 1);
        // The second field records that the control itself must delete this bitmap; a bitmap set
        // by STM_SETIMAGE is left to its caller.
        if (id > 0) State(window).image = State(window).ownImage = LoadBitmap(self->instance, MAKEINTRESOURCE(id));
      }
      return 0;
    }
    case WM_NCDESTROY:
      if (State(window).ownImage != nullptr) DeleteObject(State(window).ownImage);
      states.erase(window);
      return 0;
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      InvalidateRect(window, nullptr, TRUE);
      // A replaced bitmap of the picture's own goes to the caller with the answer.
      State(window).ownImage = nullptr;
      return reinterpret_cast<LRESULT>(std::exchange(State(window).image, reinterpret_cast<HGDIOBJ>(lParam)));
    }
    case STM_GETIMAGE: return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(State(window).image) : 0;
    case WM_PAINT: {
      Painter p(window);
      p.Fill(p.client, COLOR_BTNFACE);
      const DWORD style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
      if ((style & SS_TYPEMASK) == SS_BITMAP) {
        BITMAP bitmap;
        // When GetObject answers 0 there is no bitmap to draw, and just the background shows.
        if (GetObject(State(window).image, sizeof bitmap, &bitmap) != 0) {
          const HDC memory = CreateCompatibleDC(p.dc);
          const HGDIOBJ old = SelectObject(memory, State(window).image);
          BitBlt(p.dc, 0, 0, bitmap.bmWidth, bitmap.bmHeight, memory, 0, 0, SRCCOPY);
          // The former bitmap goes back in before the context is deleted, so the picture's bitmap
          // is no longer selected anywhere.
          SelectObject(memory, old);
          DeleteDC(memory);
        }
        return 0;
      }
      const UINT format = (style & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
      // Several lines stand one under the other.
      std::string text = TextOf(window);
      RECT line = p.client;
      // Runs while start equals the size as well, so empty text gets one pass. For a, newline, b
      // the passes start at 0 and 2, and the next start of 4 ends the loop.
      for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        p.Text(text.substr(start, end - start), line, format);
        SIZE size{};
        // Measures a fixed sample rather than the line, so empty lines take up the same height.
        GetTextExtentPoint32(p.dc, "Ag", 2, &size);
        line.top += size.cy;
        start = end + 1;
      }
      return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return DefWindowProc(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)); }

int LineOf(const std::string& text, int position) {
  return static_cast<int>(std::count(text.begin(), text.begin() + std::min<size_t>(position, text.size()), '\n'));
}

// Gives at least one line, even for empty text, and an empty last line after a final line break. A
// carriage return at the end of a line is dropped.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCDESTROY: states.erase(window); return 0;
    case EM_SETSEL: {
      ControlState& state = State(window);
      const int length = static_cast<int>(TextOf(window).size());
      const int start = static_cast<int>(static_cast<intptr_t>(wParam)), end = static_cast<int>(lParam);
      // A start of -1 removes the selection and leaves the caret where it is.
      if (start == -1) {
        state.selectionStart = state.selectionEnd = state.caret;
        return 0;
      }
      // An end of -1 means the end of the text: on 5 characters, 0 and -1 select 0 to 5. A
      // reversed pair such as 4 and 1 is stored as 1 to 4, with the caret at 1.
      const int from = std::clamp(start, 0, length), to = end == -1 ? length : std::clamp(end, 0, length);
      state.selectionStart = std::min(from, to);
      state.selectionEnd = std::max(from, to);
      state.caret = to;
      return 0;
    }
    case EM_GETSEL: {
      const ControlState& state = State(window);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(state.selectionStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(state.selectionEnd);
      // The packed result has 16 bits for each offset, so larger ones come back whole only through
      // the two pointers, either of which may be null.
      return MAKELPARAM(static_cast<WORD>(state.selectionStart), static_cast<WORD>(state.selectionEnd));
    }
    case EM_SCROLLCARET: {
      if (!(StyleOf(window) & ES_MULTILINE)) return TRUE;
      ControlState& state = State(window);
      RECT client;
      GetClientRect(window, &client);
      // At least one line counts as visible, even when the control is lower than a line.
      const int visible = std::max<int>(1, client.bottom / kEditLineHeight);
      const int line = LineOf(TextOf(window), state.caret);
      if (line < state.firstVisibleLine) state.firstVisibleLine = line;
      if (line >= state.firstVisibleLine + visible) state.firstVisibleLine = line - visible + 1;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETFIRSTVISIBLELINE: return State(window).firstVisibleLine;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(LinesOf(TextOf(window)).size());
    // SetFocus sends WM_SETFOCUS back to this procedure, which tells the parent; a control that
    // already has the focus gets no second notice.
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    case WM_SETFOCUS: Notify(window, EN_SETFOCUS); InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_KILLFOCUS: Notify(window, EN_KILLFOCUS); InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_CHAR: {
      if (!IsWindowEnabled(window) || (StyleOf(window) & ES_READONLY)) return 0;
      Window* self = FindWindow(window);
      ControlState& state = State(window);
      // The end is checked against the text because typing and backspace without a selection
      // change the text but leave the stored offsets alone.
      if (state.selectionEnd > state.selectionStart && state.selectionEnd <= static_cast<int>(self->text.size()) &&
          (wParam == static_cast<WPARAM>(VK_BACK) || (wParam >= 0x20 && wParam < 0x100 && wParam != 0x7F))) {
        // The selection goes; a character takes its place.
        self->text.erase(state.selectionStart, state.selectionEnd - state.selectionStart);
        if (wParam != static_cast<WPARAM>(VK_BACK))
          self->text.insert(self->text.begin() + state.selectionStart, static_cast<char>(wParam));
        state.selectionStart = state.selectionEnd = state.caret = 0;
      } else if (wParam == static_cast<WPARAM>(VK_BACK)) {
        // Without a selection, input works on the end of the text. Backspace on empty text changes
        // nothing, so it sends no EN_CHANGE.
        if (self->text.empty()) return 0;
        self->text.pop_back();
      } else if (wParam >= 0x20 && wParam < 0x100 && wParam != 0x7F) {
        self->text.push_back(static_cast<char>(wParam));
      } else {
        return 0;
      }
      InvalidateRect(window, nullptr, TRUE);
      // Sent last, when the text is already stored. The parent's handler may destroy the control,
      // so the window and state pointers must not be used after it.
      Notify(window, EN_CHANGE);
      return 0;
    }
    case WM_PAINT: {
      Painter p(window);
      p.Box(p.client, IsWindowEnabled(window) ? COLOR_WINDOW : COLOR_BTNFACE, COLOR_BTNSHADOW);
      RECT inside = p.client;
      inside.left += 3;
      if (StyleOf(window) & ES_MULTILINE) {
        const std::vector<std::string> lines = LinesOf(TextOf(window));
        for (size_t i = State(window).firstVisibleLine; i < lines.size(); ++i) {
          const LONG top = 2 + static_cast<LONG>(i - State(window).firstVisibleLine) * kEditLineHeight;
          // Tests the top of the line, so a last line that fits only in part is still drawn.
          if (top >= p.client.bottom) break;
          p.Text(lines[i], RECT{inside.left, top, inside.right, top + kEditLineHeight}, DT_LEFT);
        }
        return 0;
      }
      p.Text(TextOf(window), inside, DT_LEFT | DT_VCENTER);
      if (GetFocus() == window) {
        SIZE size{};
        const std::string text = TextOf(window);
        GetTextExtentPoint32(p.dc, text.c_str(), static_cast<int>(text.size()), &size);
        SetDCPenColor(p.dc, GetSysColor(COLOR_WINDOWTEXT));
        // The caret line stands after the whole text, and its offset of 3 matches the left inset
        // of the text.
        MoveToEx(p.dc, 3 + size.cx, 3, nullptr);
        LineTo(p.dc, 3 + size.cx, p.client.bottom - 3);
      }
      return 0;
    }
    case WM_SETTEXT: {
      ControlState& state = State(window);
      // The old offsets and scroll position refer to the text being replaced, so they go back to
      // the start.
      state.selectionStart = state.selectionEnd = state.caret = state.firstVisibleLine = 0;
      InvalidateRect(window, nullptr, TRUE);
      return DefWindowProc(window, message, wParam, lParam);
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return DefWindowProc(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Taken before the switch, so WM_NCDESTROY erases the very entry this refers to and must return
  // without touching it.
  ControlState& state = State(window);
  // Counted before the change: CB_ADDSTRING thus returns the index of the new item, and
  // CB_DELETESTRING returns one less, the number left.
  const int count = static_cast<int>(state.items.size());
  switch (message) {
    case WM_NCDESTROY: states.erase(window); return 0;
    case CB_ADDSTRING:
      state.items.push_back(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      return count;
    case CB_DELETESTRING:
      if (static_cast<int>(wParam) >= count) return CB_ERR;
      state.items.erase(state.items.begin() + static_cast<long>(wParam));
      // Keeps the selection on the same item: with item 3 selected, deleting item 1 makes it 2,
      // and deleting item 3 itself clears it.
      if (state.selection == static_cast<int>(wParam)) state.selection = -1;
      else if (state.selection > static_cast<int>(wParam)) --state.selection;
      InvalidateRect(window, nullptr, TRUE);
      return count - 1;
    case CB_GETCOUNT: return count;
    case CB_GETCURSEL: return state.selection;
    case CB_SETCURSEL: {
      const int index = static_cast<int>(static_cast<intptr_t>(wParam));
      // An index outside the list clears the selection. The parent is not told here;
      // ChooseComboItem sends CBN_SELCHANGE itself.
      state.selection = index >= 0 && index < count ? index : -1;
      InvalidateRect(window, nullptr, TRUE);
      return state.selection == index ? index : CB_ERR;
    }
    case CB_GETLBTEXTLEN:
      return static_cast<int>(wParam) < count ? static_cast<LRESULT>(state.items[wParam].size()) : CB_ERR;
    // The caller's buffer needs room for the item and a terminating zero, one more than
    // CB_GETLBTEXTLEN reports.
    case CB_GETLBTEXT: {
      if (static_cast<int>(wParam) >= count || lParam == 0) return CB_ERR;
      const std::string& item = state.items[wParam];
      std::copy(item.begin(), item.end(), reinterpret_cast<char*>(lParam));
      reinterpret_cast<char*>(lParam)[item.size()] = 0;
      return static_cast<LRESULT>(item.size());
    }
    case CB_RESETCONTENT:
      state.items.clear();
      state.selection = -1;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT: {
      Painter p(window);
      p.Box(p.client, IsWindowEnabled(window) ? COLOR_WINDOW : COLOR_BTNFACE, COLOR_BTNSHADOW);
      // The arrow's box is as wide as the control is high, up to 16 pixels.
      const int arrow = std::min<int>(p.client.bottom, 16);
      p.Box(RECT{p.client.right - arrow, 0, p.client.right, p.client.bottom}, COLOR_BTNFACE, COLOR_BTNSHADOW);
      SetDCPenColor(p.dc, GetSysColor(COLOR_BTNTEXT));
      const int cx = p.client.right - arrow / 2, cy = p.client.bottom / 2;
      // Each row starts one pixel further right and ends one further left, which makes a triangle
      // pointing down.
      for (int i = 0; i < 3; ++i) {
        MoveToEx(p.dc, cx - 3 + i, cy - 1 + i, nullptr);
        LineTo(p.dc, cx + 4 - i, cy - 1 + i);
      }
      if (state.selection >= 0)
        p.Text(state.items[state.selection], RECT{3, 0, p.client.right - arrow, p.client.bottom}, DT_LEFT | DT_VCENTER);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

// A class that already exists under the name is left as it is, so calling this again changes
// nothing.
void Register(LPCSTR name, WNDPROC procedure) {
  WNDCLASS windowClass{};
  if (GetClassInfo(nullptr, name, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = name;
  RegisterClass(&windowClass);
}

// Descendants depth first, each before its children.
bool Walk(Window& parent, WNDENUMPROC procedure, LPARAM param) {
  // A copy, because the procedure may change the parent's own list while the loop runs.
  const std::vector<Window*> children = parent.children;
  for (Window* child : children) {
    if (FindWindow(child->handle) == nullptr) continue;
    // A FALSE from the procedure ends the whole walk, not just this branch.
    if (!procedure(child->handle, param)) return false;
    if (Window* still = FindWindow(child->handle); still && !Walk(*still, procedure, param)) return false;
  }
  return true;
}

// The screen position of the window's client origin.
bool Origin(HWND window, POINT& origin) {
  // Null stands for the screen, whose origin is 0,0.
  if (window == nullptr) {
    origin = POINT{};
    return true;
  }
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  // The corner of the window rectangle serves as the client origin, so no border or title bar is
  // counted.
  origin = POINT{rect.left, rect.top};
  return true;
}

void PaintTree(Window& window) {
  // A hidden window ends the branch, so its children are not painted either.
  if (!(window.style & WS_VISIBLE)) return;
  InvalidateRect(window.handle, nullptr, TRUE);
  SendMessage(window.handle, WM_PAINT, 0, 0);
  if (Window* still = FindWindow(window.handle)) {
    // Clears the mark even if the procedure ignored WM_PAINT, so the pump does not offer the paint
    // again.
    win_internal::Validate(*still);
    const std::vector<Window*> children = still->children;
    for (Window* child : children)
      if (FindWindow(child->handle)) PaintTree(*child);
  }
}

win_testing::WindowImage Compose(const Window& window) {
  win_testing::WindowImage image = window.surface;
  const RECT client = win_internal::ClientRect(window);
  // A surface that does not match the client size is replaced by a white one, with three bytes for
  // each pixel.
  if (image.width != client.right || image.height != client.bottom) {
    image.width = client.right;
    image.height = client.bottom;
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 255);
  }
  // Bottom of the z order first, so the top window ends up over the others.
  for (auto it = window.children.rbegin(); it != window.children.rend(); ++it) {
    const Window& child = **it;
    if (!(child.style & WS_VISIBLE)) continue;
    const win_testing::WindowImage part = Compose(child);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) {
        const int dx = child.rect.left + x, dy = child.rect.top + y;
        // Cuts the child off at its parent's edges: a child placed at -5 loses its first 5
        // columns.
        if (dx < 0 || dy < 0 || dx >= image.width || dy >= image.height) continue;
        // Pixels lie row by row: in an image 10 wide, the pixel at x 2, y 1 starts at byte 36.
        const uint8_t* p = &part.rgb[(static_cast<size_t>(y) * part.width + x) * 3];
        std::copy(p, p + 3, &image.rgb[(static_cast<size_t>(dy) * image.width + dx) * 3]);
      }
  }
  return image;
}
}  // namespace

void win_internal::RegisterStandardControls() {
  Register("Button", ButtonProc);
  Register("Static", StaticProc);
  Register("Edit", EditProc);
  Register("ComboBox", ComboBoxProc);
}

// The colours are fixed, so drawing does not depend on a theme; an index not listed gives black.
COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(51, 153, 255);
    case COLOR_BTNFACE: return RGB(197, 197, 197);
    case COLOR_BTNSHADOW: return RGB(110, 110, 110);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(235, 235, 235);
    default: return RGB(0, 0, 0);
  }
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return FALSE;
  SendMessage(button, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

// Ids in the range that have no control are skipped, and a checkId outside the range leaves all
// its buttons unchecked.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(dialog, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetWindowText(GetDlgItem(dialog, id), text); }

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}

HWND SetFocus(HWND window) {
  if (window != nullptr && !IsWindow(window)) return nullptr;
  const HWND previous = GetFocus();
  if (previous == window) return previous;
  // Set before the messages go out, so that a handler calling GetFocus already sees the new
  // window.
  focus = window;
  if (previous != nullptr) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus again; the check then holds back a
  // WM_SETFOCUS that no longer applies.
  if (window != nullptr && focus == window) SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return IsWindow(focus) ? focus : nullptr; }

// Also answers TRUE when the procedure stopped the walk early; FALSE means an unknown parent or no
// procedure.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM param) {
  Window* window = FindWindow(parent);
  if (window == nullptr || procedure == nullptr) return FALSE;
  Walk(*window, procedure, param);
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  POINT origin;
  if (point == nullptr || !IsWindow(window) || !Origin(window, origin)) return FALSE;
  point->x -= origin.x, point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  POINT origin;
  if (point == nullptr || !IsWindow(window) || !Origin(window, origin)) return FALSE;
  point->x += origin.x, point->y += origin.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a, b;
  if ((from != nullptr && !IsWindow(from)) || (to != nullptr && !IsWindow(to)) || !Origin(from, a) || !Origin(to, b))
    return 0;
  // From an origin of 100,50 to one of 30,20, each point moves by 70,30. The result packs both
  // offsets, so 0 can mean equal origins as well as failure.
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) points[i].x += dx, points[i].y += dy;
  return static_cast<int>(MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  // SWP_NOZORDER makes the null window before it irrelevant, so a move keeps the stacking order.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

win_testing::WindowImage win_testing::DrawWindowTree(HWND handle) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return WindowImage{};
  PaintTree(*window);
  // Looked up again, because painting runs window procedures and one of them may have destroyed
  // the window.
  window = FindWindow(handle);
  return window ? Compose(*window) : WindowImage{};
}

bool win_testing::TypeText(const std::string& text) {
  if (GetFocus() == nullptr) return false;
  // The focus is read for each character, since a handler may move it midway. The unsigned type
  // keeps bytes above 127 from turning into huge values, which the edit's range check would
  // refuse.
  for (unsigned char c : text) SendMessage(GetFocus(), WM_CHAR, c, 0);
  return true;
}

bool win_testing::PressKey(int key) {
  const HWND target = GetFocus();
  if (target == nullptr) return false;
  SendMessage(target, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  // These three keys also have a character code, so WM_CHAR follows the key press unless the
  // WM_KEYDOWN handler has destroyed the window.
  if ((key == VK_RETURN || key == VK_BACK || key == VK_ESCAPE) && IsWindow(target))
    SendMessage(target, WM_CHAR, static_cast<WPARAM>(key), 0);
  return true;
}

bool win_testing::ChooseComboItem(HWND comboBox, int index) {
  if (!IsWindowEnabled(comboBox) || index < 0 || index >= SendMessage(comboBox, CB_GETCOUNT, 0, 0)) return false;
  SendMessage(comboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Notify(comboBox, CBN_SELCHANGE);
  return true;
}
