// The window procedures of the list views: painting the rows, and turning clicks, the
// scroll bar and the wheel into selection and scroll changes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "lists/list_box.h"
#include "lists/list_box_classes.h"
#include "lists/list_view_parts.h"

namespace verrandor {

namespace {
// Integer division drops the remainder: 120 / 48 gives 2, and -120 / 48 gives -2.
constexpr int kWheelDeltaPerRow = 48;  // 120 a notch: two rows a notch
constexpr int kPageRows = 4;

constexpr COLORREF kFrame = RGB(160, 160, 160);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// What a list draws after the swatch and the name.
enum class Columns { kNone, kPercent, kPercentAndMask };

// The window's user data must hold the address as a BaseListBox pointer, since reinterpret_cast
// adjusts nothing. It is null until a list is attached, so callers test the result.
BaseListBox* ListBoxOf(HWND window) {
  return reinterpret_cast<BaseListBox*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

void DrawText(HDC dc, int x, int y, const char* text) {
  TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// The "m" of a row whose source has a mask map, in a light colour when the mask is off.
COLORREF MaskMarkColour(bool selected, bool maskOn) {
  if (selected) return maskOn ? kWhite : RGB(170, 180, 230);
  return maskOn ? kBlack : RGB(170, 170, 170);
}

// The cell goes first: it fills the whole row and sets the text and background colours that the
// percentage is then drawn with.
void PaintRow(HDC dc, const BaseListBox& list, SurfaceRow& row, int index, int y, Columns columns) {
  const bool selected = row.selected != 0;
  // The source lists outline the anchor row; the others' outline is their own fill.
  PaintRowCell(dc, row.node, y, selected, index == list.anchor ? kListAnchorOutline : ListRowFill(selected));
  // This return guards the cast below: the rows of the surface list are plain SurfaceRows and have
  // no percent to read.
  if (columns == Columns::kNone) return;
  const auto& objectRow = static_cast<const ListRow&>(row);
  // Room for any float, the largest printing 39 digits before the point.
  char percent[64];
  // The width of 5 pads short values on the left, so 7.5 prints as two spaces and "7.5", while 100
  // fills the width as "100.0".
  std::snprintf(percent, sizeof percent, "%5.1f", objectRow.percent);
  DrawText(dc, 93, y + 1, percent);
  if (columns == Columns::kPercentAndMask && objectRow.maskState > 0) {
    // The colour need not be put back, because PaintRowCell sets it again for the next row.
    SetTextColor(dc, MaskMarkColour(selected, objectRow.maskState == 2));
    DrawText(dc, 121, y + 1, "m");
  }
}

void PaintListRows(HWND window, Columns columns) {
  // Constructed before the list is looked up, so that BeginPaint and EndPaint run even for a
  // window without a list. Otherwise the update region would stay invalid and WM_PAINT would keep
  // coming.
  const ListPaint paint(window);
  BaseListBox* list = ListBoxOf(window);
  for (int j = 0; list != nullptr && j < list->rowCount; ++j) {
    const int y = ListRowTop(j, paint.scrollPosition);
    if (y < 0) continue;
    SurfaceRow& row = *list->GetRow(j);
    if (row.node != nullptr) PaintRow(paint.dc, *list, row, j, y, columns);
  }
}

// GetAsyncKeyState is asked twice per key: the first answer may only say that the key went
// down at some time since the last question.
bool KeyDown(int key) {
  GetAsyncKeyState(key);
  return GetAsyncKeyState(key) != 0;
}

void ClickAt(HWND window, LPARAM lParam) {
  // A click beyond the last row needs no test here, as ClickRow ignores row numbers outside the
  // list.
  if (BaseListBox* list = ListBoxOf(window)) list->ClickRow(ListRowAt(window, lParam), ListShiftDown(), ListCtrlDown());
}

// Messages that can change the selection or the scroll position leave the switch by break and so
// repaint the whole window; those that return inside it cause no repaint.
LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Columns columns) {
  switch (message) {
    case WM_PAINT: PaintListRows(window, columns); return 0;
    case WM_CREATE:
    case WM_LBUTTONUP: return 0;
    case WM_VSCROLL:
      if (!ScrollListByBar(window, wParam)) return 0;
      break;
    case WM_LBUTTONDOWN: ClickAt(window, lParam); break;
    case WM_MOUSEWHEEL: ScrollListByWheel(window, wParam); break;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

}  // namespace

LRESULT ObjectListBoxViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ListViewProc(window, message, wParam, lParam, Columns::kPercentAndMask);
}

// The paint object's rows must not be drawn with the mask column: their collisionRate shares its
// storage with maskState.
LRESULT PainterListBoxViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ListViewProc(window, message, wParam, lParam, Columns::kPercent);
}

LRESULT SurfaceListBoxViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ListViewProc(window, message, wParam, lParam, Columns::kNone);
}

int ListRowAt(HWND window, LPARAM lParam) {
  // The scroll position counts rows, not pixels. With position 3 and y = 32, (32 - 2) / 15 = 2,
  // which gives row 5.
  return GetScrollPos(window, SB_VERT) + (GET_Y_LPARAM(lParam) - 2) / kListRowHeight;
}

bool ListShiftDown() { return KeyDown(VK_LSHIFT) || KeyDown(VK_RSHIFT); }
bool ListCtrlDown() { return KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL); }

bool ScrollListByBar(HWND window, WPARAM wParam) {
  const int position = GetScrollPos(window, SB_VERT);
  int next;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: next = position - 1; break;
    case SB_LINEDOWN: next = position + 1; break;
    case SB_PAGEUP: next = position - kPageRows; break;
    case SB_PAGEDOWN: next = position + kPageRows; break;
    // The thumb position comes in 16 bits, which is ample for a list of at most 200 rows.
    case SB_THUMBTRACK: next = HIWORD(wParam); break;
    default: return false;
  }
  SetScrollPos(window, SB_VERT, next, TRUE);
  return true;
}

void ScrollListByWheel(HWND window, WPARAM wParam) {
  // A positive delta, the wheel turned forward, lowers the position and so moves towards the first
  // row.
  SetScrollPos(window, SB_VERT, GetScrollPos(window, SB_VERT) - GET_WHEEL_DELTA_WPARAM(wParam) / kWheelDeltaPerRow,
               TRUE);
}

ListPaint::ListPaint(HWND window) : window(window) {
  dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  // With the DC pen and brush selected, later colour changes need only SetDCPenColor and
  // SetDCBrushColor, with no pens or brushes to create and delete.
  oldPen = SelectObject(dc, GetStockObject(DC_PEN));
  oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
  oldFont = SelectObject(dc, GetCOREInterface()->GetAppHFont());
  SetDCBrushColor(dc, kListBackground);
  SetDCPenColor(dc, kWhite);
  // Clears the whole client area and leaves a white border; the grey lines that follow cover only
  // its left and top edges.
  Rectangle(dc, 0, 0, client.right, client.bottom);
  SetDCPenColor(dc, kFrame);
  MoveToEx(dc, 0, client.bottom - 2, nullptr);
  LineTo(dc, 0, 0);
  LineTo(dc, client.right, 0);
  scrollPosition = GetScrollPos(window, SB_VERT);
}

ListPaint::~ListPaint() {
  // The old objects go back before EndPaint, which ends the use of the device context.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

// With scroll position 3, row 5 is the third shown and gets 1 + 15 * 2 = 31, while row 13 would be
// the eleventh and gets -1.
int ListRowTop(int row, int scrollPosition) {
  const int shown = row - scrollPosition;
  return shown >= 0 && shown < kListVisibleRows ? 1 + kListRowHeight * shown : -1;
}

// The node must not be null; PaintListRows skips rows without one.
void PaintRowCell(HDC dc, INode* node, int y, bool selected, COLORREF outline) {
  const COLORREF fill = ListRowFill(selected);
  SetTextColor(dc, selected ? kWhite : kBlack);
  // Text is drawn on an opaque background by default, so this colour has to match the fill.
  SetBkColor(dc, fill);
  SetDCBrushColor(dc, fill);
  SetDCPenColor(dc, outline);
  Rectangle(dc, 1, y, 130, y + kListRowHeight);
  SetDCPenColor(dc, kBlack);
  SetDCBrushColor(dc, node->GetWireColor());
  Rectangle(dc, 2, y + 2, 9, y + 14);
  DrawText(dc, 11, y + 1, Utf8String(node->GetName()).c_str());
}

const ListBoxWindowClass kListBoxWindowClasses[4] = {
    {"ObjectListBoxView", ObjectListBoxViewProc},
    {"PainterListBoxView", PainterListBoxViewProc},
    {"ScatterListBoxView", ScatterListBoxViewProc},
    {"SurfaceListBoxView", SurfaceListBoxViewProc},
};

}  // namespace verrandor
