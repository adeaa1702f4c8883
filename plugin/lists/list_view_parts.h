#pragma once
// What every owner-drawn list view shares: rows 15 pixels high, ten of them shown, the row
// under the mouse, scrolling by the bar and the wheel, the modifier keys of a click, the frame
// and the cell of a row (background, anchor outline, wire-colour swatch, name).
#include "win/windows.h"

class INode;

namespace verrandor {

inline constexpr int kListRowHeight = 15;
inline constexpr int kListVisibleRows = 10;

inline constexpr COLORREF kListBackground = RGB(220, 220, 220);
inline constexpr COLORREF kListSelectedFill = RGB(130, 150, 220);
inline constexpr COLORREF kListAnchorOutline = RGB(0, 50, 200);

// The fill of a row cell: blue when selected, else the list's background.
constexpr COLORREF ListRowFill(bool selected) { return selected ? kListSelectedFill : kListBackground; }

// The row under the point of a mouse message, scroll position included.
int ListRowAt(HWND window, LPARAM lParam);

// Whether a left or right Shift / Ctrl key is down (asynchronous key state).
bool ListShiftDown();
bool ListCtrlDown();

// Line and page moves and thumb tracking of WM_VSCROLL; false for the other codes, which do
// not scroll.
bool ScrollListByBar(HWND window, WPARAM wParam);
// Two rows a notch of 120.
void ScrollListByWheel(HWND window, WPARAM wParam);

// One painting of a list view: between BeginPaint and EndPaint, with the DC pen, the DC brush
// and the host's font selected and the frame drawn; all restored when it goes.
class ListPaint {
 public:
  explicit ListPaint(HWND window);
  ~ListPaint();
  ListPaint(const ListPaint&) = delete;
  ListPaint& operator=(const ListPaint&) = delete;

  HDC dc = nullptr;
  int scrollPosition = 0;

 private:
  HWND window;
  PAINTSTRUCT paint;
  HGDIOBJ oldPen, oldBrush, oldFont;
};

// The top of the list row that shows row `row`, or -1 when it is not among the shown rows.
int ListRowTop(int row, int scrollPosition);

// The cell of a row at y: its background (white text on blue when selected) drawn with the
// pen `outline` (each list chooses the anchor's and the other rows'), the node's wire-colour
// swatch and its name; the text colours stay set.
void PaintRowCell(HDC dc, INode* node, int y, bool selected, COLORREF outline);

}  // namespace verrandor
