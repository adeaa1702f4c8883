#pragma once
// Mouse callbacks: how a command mode, and an object being created, follow the user's clicks
// and drags in the viewports.
//
// A command mode's MouseCallBack gets proc(hwnd, msg, point, flags, m): hwnd is the window of
// the viewport the event happened in (Interface::GetViewport gives its view), msg one of the
// MOUSE_ messages, point the number of points given so far in the interaction (see
// mouse_driver.h for the sequence), flags 0 (no key is held), m the cursor in window pixels.
// Its answer: FALSE ends the interaction, TRUE lets it go on.
//
// For an object being created the host calls proc for every mouse event of the creation: msg is one of the MOUSE_
// messages; point counts the points given so far (a press gives MOUSE_POINT 0, the drag that
// follows MOUSE_MOVE 1 and the release MOUSE_POINT 1); m is the screen point; mat is the
// new node's transform, which the host applies to the node after each call. The answer says
// whether creation goes on (CREATE_CONTINUE), is complete (CREATE_STOP) or is abandoned
// (CREATE_ABORT).
#include "host/ipoint2.h"
#include "host/matrix3.h"
#include "win/windows.h"


class ViewExp;

// Mouse messages.
constexpr int MOUSE_ABORT = 0;
constexpr int MOUSE_POINT = 1;
constexpr int MOUSE_MOVE = 2;
constexpr int MOUSE_FREEMOVE = 4;
constexpr int MOUSE_PROPCLICK = 7;

// Answers of a creation callback.
constexpr int CREATE_STOP = 0;
constexpr int CREATE_CONTINUE = 1;
constexpr int CREATE_ABORT = -1;

class MouseCallBack {
 public:
  virtual ~MouseCallBack() = default;
  virtual int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) {
    (void)hwnd, (void)msg, (void)point, (void)flags, (void)m;
    return TRUE;
  }
};

class CreateMouseCallBack {
 public:
  virtual ~CreateMouseCallBack() = default;
  virtual int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 m, Matrix3& mat) = 0;
};
