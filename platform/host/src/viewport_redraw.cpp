/*
 * Clears the view's window, then has each node that is not hidden and evaluates to an object draw
 * itself, setting the transform anew before each Display call.
 */
#include "host/viewport_redraw.h"

#include "host/interface.h"
#include "host/scene_graph.h"
#include "host/viewexp.h"

void RedrawViewport(ViewExp& view, TimeValue t) {
  GraphicsWindow* gw = view.getGW();
  gw->ClearPicture(GraphicsWindow::kBackground);
  GetCOREInterface()->Scene().ForEachNode([&](INode* node) {
    if (node->IsHidden()) return;
    Object* object = node->EvalWorldState(t).obj;
    if (object == nullptr) return;
    object->ObjectValidity(t);
    gw->setTransform(Matrix3());
    object->Display(t, node, &view, 0);
  });
}
