#pragma once
// Hit regions: the part of a viewport window that a click or a drag selects, in window pixels
// (y down from the top, as the mouse gives them).
//
// Decisions of this host:
// - A point region hits what passes within `epsilon` pixels of the point. A rectangle, circle
//   or fence region hits, when crossing, what touches it; otherwise (a window selection) only
//   what lies wholly inside it.
// - A circle region is given by its centre and a point on its rim.
// - A fence is a closed polygon; its points end with a point whose x is kFenceEnd. At most
//   kMaxFencePoints points are read.
#include <vector>

#include "host/ipoint2.h"
#include "win/windows.h"

// Hit types, as objects receive them in HitTest.
constexpr int HITTYPE_POINT = 1;
constexpr int HITTYPE_BOX = 2;
constexpr int HITTYPE_CIRCLE = 3;
constexpr int HITTYPE_FENCE = 6;

// Flags of a hit test: only selected parts, only unselected parts, stop at the first hit.
constexpr int HIT_SELONLY = 1;
constexpr int HIT_UNSELONLY = 4;
constexpr int HIT_ABORTONHIT = 8;

// Region types.
constexpr int POINT_RGN = 1;
constexpr int RECT_RGN = 2;
constexpr int CIRCLE_RGN = 3;
constexpr int FENCE_RGN = 4;

constexpr int kFenceEnd = -100;
constexpr int kMaxFencePoints = 4096;

struct HitRegion {
  int type = POINT_RGN;
  int crossing = 1;  // 1: crossing; 0: window
  int epsilon = 0;   // pick tolerance of a point region, in pixels
  IPoint2 pt;        // POINT_RGN
  struct {
    int left = 0, top = 0, right = 0, bottom = 0;
  } rect;  // RECT_RGN: left <= right, top <= bottom
  IPoint2 centre;    // CIRCLE_RGN
  int radius = 0;
  std::vector<IPoint2> fence;  // FENCE_RGN: the polygon's corners
};

// The region of a hit test: type is a HITTYPE_ value; p points at the point (point), the two
// corners (box), the centre and a rim point (circle) or the fence's points. A point region
// always crosses. An unknown type gives a point region at p[0].
void MakeHitRegion(HitRegion& hr, int type, int crossing, int epsi, IPoint2* p);
