/*
 * Plays a list of mouse events through an object's creation callback, without a real mouse.
 * PlayCreation() takes charge of the object: it ends either in a selected node, which is returned,
 * or in Abandon() and a null result. The click and drag functions only build event lists for it.
 */
#include "host/creation_driver.h"

#include "host/inode.h"
#include "host/interface.h"

namespace {

void Abandon(Object* object, INode* node) {
  Interface* core = GetCOREInterface();
  // Without a node, the object is deleted only when nothing else depends on it.
  if (node)
    core->DeleteNode(node);  // releases the object, which then deletes itself
  else if (object->NumDependents() == 0)
    object->DeleteThis();
}

}  // namespace

INode* PlayCreation(Object* object, const std::vector<CreationEvent>& events) {
  if (!object) return nullptr;
  Interface* core = GetCOREInterface();
  CreateMouseCallBack* callback = object->GetCreateMouseCallBack();
  if (!callback) {
    MSTR className;
    object->GetClassName(className);
    core->Log()->HostEntry(SYSLOG_ERROR, FALSE, "Create", "class '%s' cannot be created with the mouse",
                          Utf8String(className).c_str());
    Abandon(object, nullptr);
    return nullptr;
  }

  ViewExp& view = core->GetActiveViewExp();
  INode* node = nullptr;
  Matrix3 mat;
  int points = 0;
  for (const CreationEvent& event : events) {
    if (event.msg == MOUSE_POINT && !node) node = core->CreateObjectNode(object);
    // points counts the points before this event: the first point gets 0, moves after it get 1,
    // and the second point gets 1.
    const int answer = callback->proc(&view, event.msg, points, event.flags, event.m, mat);
    if (event.msg == MOUSE_POINT) ++points;
    if (node) node->SetNodeTM(core->GetTime(), mat);
    if (answer == CREATE_STOP) {
      // Leaves for the code after the loop, which sends the callback MOUSE_ABORT.
      if (!node) break;  // nothing was placed
      core->SelectNode(node, 1);
      core->RedrawViews(core->GetTime());
      return node;
    }
    if (answer == CREATE_ABORT) {
      Abandon(object, node);
      return nullptr;
    }
  }
  // The events ran out (or it stopped before a point was placed): the creation is abandoned.
  callback->proc(&view, MOUSE_ABORT, points, 0, events.empty() ? IPoint2() : events.back().m, mat);
  Abandon(object, node);
  return nullptr;
}

INode* CreateByClick(Object* object, IPoint2 at) {
  // If the callback stops at the first point, the second is never played.
  return PlayCreation(object, {{MOUSE_POINT, at, 0}, {MOUSE_POINT, at, 0}});
}

INode* CreateByDrag(Object* object, IPoint2 from, IPoint2 to, int steps) {
  std::vector<CreationEvent> events{{MOUSE_POINT, from, 0}};
  for (int i = 1; i <= steps; ++i) {
    // Gives the inner positions only: from 0 to 100 in 3 steps, x is 25, 50 and 75.
    const IPoint2 on(from.x + (to.x - from.x) * i / (steps + 1), from.y + (to.y - from.y) * i / (steps + 1));
    events.push_back({MOUSE_MOVE, on, 0});
  }
  events.push_back({MOUSE_POINT, to, 0});
  return PlayCreation(object, events);
}
