#pragma once
// Hit testing in a viewport: for the length of one hit test the graphics window tests what
// the object draws against the region of the click or drag instead of drawing it.
#include "host/graphics_window.h"
#include "host/hit_region.h"

namespace verrandor {

// The pick tolerance of a click, in pixels.
inline constexpr int kPickTolerance = 4;

class ViewportPick {
 public:
  // Gives the window the hit region made from type, crossing and p, saves its render limits,
  // sets them to picking without lighting, and clears its hit code.
  ViewportPick(GraphicsWindow* gw, int type, int crossing, IPoint2* p);
  // Clears the hit code and restores the render limits, however the hit test ends.
  ~ViewportPick();
  ViewportPick(const ViewportPick&) = delete;
  ViewportPick& operator=(const ViewportPick&) = delete;

  bool Hit() const { return gw->checkHitCode() != 0; }

 private:
  GraphicsWindow* gw;
  HitRegion region;
  DWORD savedLimits;
};

}  // namespace verrandor
