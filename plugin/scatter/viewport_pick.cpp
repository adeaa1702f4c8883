/*
 * Switches a graphics window to picking on construction and back on destruction.
 */
#include "scatter/viewport_pick.h"

namespace verrandor {

ViewportPick::ViewportPick(GraphicsWindow* window, int type, int crossing, IPoint2* p)
    : gw(window) {
  MakeHitRegion(region, type, crossing, kPickTolerance, p);
  // The window receives the address of a member, so this object must outlive the hit test.
  gw->setHitRegion(&region);
  savedLimits = gw->getRndLimits();
  gw->setRndLimits((savedLimits | GW_PICK) & ~GW_ILLUM);
  gw->clearHitCode();
}

ViewportPick::~ViewportPick() {
  gw->clearHitCode();
  gw->setRndLimits(savedLimits);
}

}  // namespace verrandor
