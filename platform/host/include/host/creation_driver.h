#pragma once
// Host side: plays the mouse events of creating an object in the active viewport, as the
// create panel does when the user clicks or drags, and makes the object's node.
//
// The driver takes the object's creation callback (GetCreateMouseCallBack) and sends it the
// events in order, with point counting the MOUSE_POINT events sent before (so a press is
// point 0, the moves of the drag after it and the release are point 1). The node is made at
// the first MOUSE_POINT, before the callback sees it, and gets the callback's matrix after
// every call. CREATE_STOP completes the creation: the node is selected alone and the views are
// redrawn. CREATE_ABORT, or events that run out before CREATE_STOP (the driver then sends
// MOUSE_ABORT), abandon it: the node is deleted.
//
// The driver owns the object from the call on: it ends in the new node, or is deleted when the
// creation does not complete (also when it has no creation callback, which is logged).
#include <vector>

#include "host/mouse_callback.h"

class INode;
class Object;

struct CreationEvent {
  int msg = MOUSE_POINT;
  IPoint2 m;
  int flags = 0;
};

// The new node, or null when the creation did not complete.
INode* PlayCreation(Object* object, const std::vector<CreationEvent>& events);
// A click: press and release at one screen point.
INode* CreateByClick(Object* object, IPoint2 at);
// A drag: press at `from`, `steps` moves on the way, release at `to`.
INode* CreateByDrag(Object* object, IPoint2 from, IPoint2 to, int steps = 4);
