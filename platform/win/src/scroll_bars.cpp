// The standard scroll bars of a window: a range and a clamped position. Whether a bar shows
// is decided by WS_VSCROLL and ShowScrollBar alone, not by an empty range.
#include <algorithm>

#include "window_tree.h"

namespace {
// Holds the position of a window's vertical or horizontal bar inside its range whenever either of
// the two is set. The calls find their bar through Bar, which gives null for an unknown window or
// another kind of bar, and answer that with 0 or FALSE. The redraw arguments are ignored: nothing
// here repaints or sends a message.
win_internal::ScrollBar* Bar(HWND handle, int bar) {
  win_internal::Window* window = win_internal::FindWindow(handle);
  if (window == nullptr) return nullptr;
  if (bar == SB_VERT) return &window->vertical;
  if (bar == SB_HORZ) return &window->horizontal;
  return nullptr;
}
}  // namespace

int SetScrollPos(HWND window, int bar, int position, BOOL) {
  win_internal::ScrollBar* scroll = Bar(window, bar);
  if (scroll == nullptr) return 0;
  const int previous = scroll->position;
  // std::clamp needs an upper bound that is not below the lower one, so a reversed range shrinks
  // to its minimum: with 5 to 2 each position becomes 5.
  scroll->position = std::clamp(position, scroll->minimum, std::max(scroll->minimum, scroll->maximum));
  return previous;
}

int GetScrollPos(HWND window, int bar) {
  win_internal::ScrollBar* scroll = Bar(window, bar);
  return scroll ? scroll->position : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL) {
  win_internal::ScrollBar* scroll = Bar(window, bar);
  if (scroll == nullptr) return FALSE;
  scroll->minimum = minimum;
  scroll->maximum = maximum;
  // A smaller range pulls the position along: 80 becomes 50 when the range is set to 0 to 50.
  scroll->position = std::clamp(scroll->position, minimum, std::max(minimum, maximum));
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  win_internal::ScrollBar* scroll = Bar(window, bar);
  if (scroll == nullptr || minimum == nullptr || maximum == nullptr) return FALSE;
  *minimum = scroll->minimum;
  *maximum = scroll->maximum;
  return TRUE;
}

BOOL ShowScrollBar(HWND handle, int bar, BOOL show) {
  win_internal::ScrollBar* scroll = Bar(handle, bar);
  if (scroll == nullptr) return FALSE;
  scroll->shown = show != FALSE;
  if (bar == SB_VERT) {
    // Not null, because Bar has just found the same window.
    win_internal::Window* window = win_internal::FindWindow(handle);
    window->style = show ? (window->style | WS_VSCROLL) : (window->style & ~WS_VSCROLL);
  }
  return TRUE;
}
