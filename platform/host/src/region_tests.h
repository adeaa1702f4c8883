#pragma once
// How primitives in window coordinates meet a hit region (see hit_region.h).
#include "host/hit_region.h"

struct RegionMeeting {
  bool touching = false;  // within a point region's tolerance, or touching the region
  bool inside = false;    // wholly inside the region
  float distance = 0.0f;  // from a point region's point, in pixels; 0 for other regions
};

RegionMeeting MeetPoint(const HitRegion& region, float x, float y);
RegionMeeting MeetSegment(const HitRegion& region, float ax, float ay, float bx, float by);
