#pragma once
// Mouse callbacks: how an object being created follows the user's clicks and drags.
//
// The host calls proc for every mouse event of the creation: msg is one of the MOUSE_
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

// Answers of a creation callback.
constexpr int CREATE_STOP = 0;
constexpr int CREATE_CONTINUE = 1;
constexpr int CREATE_ABORT = -1;

class CreateMouseCallBack {
 public:
  virtual ~CreateMouseCallBack() = default;
  virtual int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 m, Matrix3& mat) = 0;
};
