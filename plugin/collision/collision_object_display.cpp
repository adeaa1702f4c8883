// The collision object in the viewports: three circles, drawn and hit-tested.
#include "collision/collision_circles.h"
#include "collision/collision_object.h"
#include "host/graphics_window.h"
#include "host/inode.h"
#include "host/viewexp.h"
#include "scatter/node_colors.h"
#include "scatter/viewport_pick.h"

namespace verrandor {
namespace {

// The 1 passed to polyline closes each circle, so the first point need not be repeated at the end.
void DrawCircles(GraphicsWindow* gw, float radius) {
  for (CollisionCircle& circle : CollisionCircles(radius))
    gw->polyline(kCollisionCirclePoints, circle.data(), nullptr, 1, nullptr);
}

}  // namespace

int VerrandorCollision::Display(TimeValue t, INode* inode, ViewExp* vpt, int) {
  if (inode == nullptr || vpt == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  const Color line = NodeLineColor(inode, true);
  gw->setColor(LINE_COLOR, line.r, line.g, line.b);
  // The full object transform applies, so the circles rotate and scale with the node, unlike the
  // box from GetWorldBoundBox.
  gw->setTransform(inode->GetObjectTM(t));
  DrawCircles(gw, displayRadius);
  return 0;
}

int VerrandorCollision::HitTest(TimeValue t, INode* inode, int type, int crossing, int,
                                IPoint2* p, ViewExp* vpt) {
  if (inode == nullptr || vpt == nullptr || p == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  // Must be set up before the circles are drawn and queried afterwards, because the drawing itself
  // is what is tested against the pick region.
  ViewportPick pick(gw, type, crossing, p);
  gw->setTransform(inode->GetObjectTM(t));
  DrawCircles(gw, displayRadius);
  if (!pick.Hit()) return 0;
  // Reached only on a hit, so the distance logged belongs to the circles just drawn.
  vpt->LogHit(inode, nullptr, gw->getHitDistance(), 0);
  return 1;
}

}  // namespace verrandor
