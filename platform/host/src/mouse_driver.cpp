/*
 * Feeds simulated mouse input to the active command mode's callback. The first press starts a pick
 * by storing the mode, its callback and how many points it wants; later moves, presses and the
 * first release go to that stored callback until enough points are given or it returns FALSE. End
 * then clears the pick. The bool results tell whether a callback was reached, not whether it
 * accepted the message.
 */
#include "host/mouse_driver.h"

#include "host/command_mode.h"
#include "host/interface.h"
#include "host/mouse_callback.h"

namespace host_testing {

MouseCallBack* MouseDriver::CurrentModeCallback(int* points) const {
  CommandMode* current = GetCOREInterface()->GetCommandMode();
  return current != nullptr ? current->MouseProc(points) : nullptr;
}

// A pick lasts only as long as the command mode it began in: once the interface reports another
// mode, it is dropped here and null is returned.
MouseCallBack* MouseDriver::Current() {
  if (callback != nullptr && GetCOREInterface()->GetCommandMode() != mode) End();
  return callback;
}

bool MouseDriver::Send(MouseCallBack* target, int msg, int point, IPoint2 m) {
  return target->proc(window, msg, point, 0, m) != FALSE;
}

void MouseDriver::End() {
  mode = nullptr;
  callback = nullptr;
  numPoints = 0;
  given = 0;
}

bool MouseDriver::Press(IPoint2 point) {
  last = point;
  buttonDown = true;
  if (MouseCallBack* target = Current()) {
    // A further point of a mode of more than two points.
    const int k = given++;
    // With three points wanted, press gives 0, release gives 1 and the next press gives 2, which
    // ends the pick.
    if (!Send(target, MOUSE_POINT, k, point) || given >= numPoints) End();
    return true;
  }
  int points = 2;
  MouseCallBack* target = CurrentModeCallback(&points);
  if (target == nullptr) return false;
  mode = GetCOREInterface()->GetCommandMode();
  callback = target;
  numPoints = points;
  given = 1;
  if (!Send(target, MOUSE_POINT, 0, point) || numPoints <= 1) End();
  return true;
}

bool MouseDriver::Move(IPoint2 point) {
  last = point;
  if (MouseCallBack* target = Current()) {
    if (!Send(target, MOUSE_MOVE, given, point)) End();
    return true;
  }
  int points = 0;
  MouseCallBack* target = CurrentModeCallback(&points);
  if (target == nullptr) return false;
  Send(target, MOUSE_FREEMOVE, 0, point);
  return true;
}

bool MouseDriver::Release(IPoint2 point) {
  last = point;
  if (!buttonDown) return false;
  buttonDown = false;
  MouseCallBack* target = Current();
  // Only the release of the first press is a point of its own.
  if (target == nullptr || given != 1) return false;
  given = 2;
  if (!Send(target, MOUSE_POINT, 1, point) || given >= numPoints) End();
  return true;
}

bool MouseDriver::RightClick(IPoint2 point) {
  last = point;
  buttonDown = false;
  MouseCallBack* target = Current();
  // End clears the stored callback, so the target must be fetched first.
  End();
  int points = 0;
  if (target == nullptr) target = CurrentModeCallback(&points);
  if (target == nullptr) return false;
  Send(target, MOUSE_PROPCLICK, 0, point);
  return true;
}

bool MouseDriver::Abort() {
  buttonDown = false;
  MouseCallBack* target = Current();
  // The point index must be read before End sets it to zero.
  const int k = target != nullptr ? given : 0;
  End();
  int points = 0;
  if (target == nullptr) target = CurrentModeCallback(&points);
  if (target == nullptr) return false;
  Send(target, MOUSE_ABORT, k, last);
  return true;
}

bool MouseDriver::Drag(const std::vector<IPoint2>& path) {
  if (path.empty()) return false;
  bool reached = Press(path.front());
  // Move stands left of the || so that it runs even after an earlier event has reached a callback.
  for (size_t i = 1; i < path.size(); ++i) reached = Move(path[i]) || reached;
  return Release(path.back()) || reached;
}

bool MouseDriver::Hover(const std::vector<IPoint2>& path) {
  bool reached = false;
  for (const IPoint2& point : path) reached = Move(point) || reached;
  return reached;
}

}  // namespace host_testing
