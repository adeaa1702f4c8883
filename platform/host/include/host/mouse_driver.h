#pragma once
// The user's mouse in a viewport while a command mode is current: the host side plays presses,
// drags, releases, hovering, right clicks and aborts, and the current mode's MouseCallBack
// gets them as the host delivers them. Product code never uses this.
//
// The sequence (decided here, once), for a mode whose MouseProc asks for n points:
// - A press starts an interaction: the callback and n are taken from the current mode, and
//   the press is proc(MOUSE_POINT, 0).
// - While the button is down, each move is proc(MOUSE_MOVE, 1); the release is
//   proc(MOUSE_POINT, 1), which ends the interaction of a two-point mode. A one-point mode
//   gets the press alone: its interaction ends there, and the moves before the release and
//   the release itself reach it as free moves and nothing. A mode of more points gets, after
//   the release, each further move as proc(MOUSE_MOVE, k) and each further press as
//   proc(MOUSE_POINT, k) with k counting the points given, until its n-th point.
// - A callback that answers FALSE ends the interaction at once: nothing more of it is sent.
// - The interaction ends too when its mode stops being current (SetCommandMode, DeleteMode).
// - Moves outside an interaction are proc(MOUSE_FREEMOVE, 0).
// - A right click is proc(MOUSE_PROPCLICK, 0), and ends an interaction in progress.
// - An abort (Escape) is proc(MOUSE_ABORT, k) with the number of points given so far, and
//   ends the interaction; outside an interaction it is proc(MOUSE_ABORT, 0).
// Every call gets the view's window and flags 0. Nothing is sent without a current mode or
// when its MouseProc answers null.
#include <vector>

#include "host/ipoint2.h"
#include "win/windows.h"

class CommandMode;
class MouseCallBack;

namespace host_testing {

class MouseDriver {
 public:
  // The mouse over the viewport whose window is `view` (ViewExp::GetHWnd).
  explicit MouseDriver(HWND view) : window(view) {}

  // Each answers whether a call reached a callback.
  bool Press(IPoint2 point);
  bool Move(IPoint2 point);
  bool Release(IPoint2 point);
  bool RightClick(IPoint2 point);
  bool Abort();

  // A stroke along a polyline: a press at its first point, a move to each further point and
  // a release at the last (a one-point polyline presses and releases in place).
  bool Drag(const std::vector<IPoint2>& path);
  // Moves along the points without pressing.
  bool Hover(const std::vector<IPoint2>& path);

  // Whether an interaction is in progress, and how many of its points were given.
  bool InInteraction() const { return callback != nullptr; }
  int PointsGiven() const { return given; }

 private:
  // The interaction's callback while its mode is still current.
  MouseCallBack* Current();
  MouseCallBack* CurrentModeCallback(int* numPoints) const;
  bool Send(MouseCallBack* target, int msg, int point, IPoint2 m);
  void End();

  HWND window;
  CommandMode* mode = nullptr;     // the mode of the interaction in progress
  MouseCallBack* callback = nullptr;
  int numPoints = 0;
  int given = 0;                    // points given in the interaction
  bool buttonDown = false;
  IPoint2 last;
};

}  // namespace host_testing
