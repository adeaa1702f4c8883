/*
 * Builds a pick region from mouse points and tests window-space points and segments against it.
 * MakeHitRegion fills the fields its region type uses, and MeetSegment switches on that type to
 * tell whether a segment touches the region and whether it lies wholly inside. A point is tested
 * as a segment of zero length, so the helpers have to cope with equal ends.
 */
#include "host/hit_region.h"

#include <algorithm>
#include <cmath>

#include "region_tests.h"

void MakeHitRegion(HitRegion& hr, int type, int crossing, int epsi, IPoint2* p) {
  hr = HitRegion();
  hr.crossing = crossing ? 1 : 0;
  hr.epsilon = std::max(epsi, 0);
  switch (type) {
    case HITTYPE_BOX:
      hr.type = RECT_RGN;
      // The two corners may come in any order; InRect relies on left <= right and top <= bottom.
      hr.rect.left = std::min(p[0].x, p[1].x);
      hr.rect.right = std::max(p[0].x, p[1].x);
      hr.rect.top = std::min(p[0].y, p[1].y);
      hr.rect.bottom = std::max(p[0].y, p[1].y);
      return;
    case HITTYPE_CIRCLE:
      hr.type = CIRCLE_RGN;
      hr.centre = p[0];
      // p[1] is a point on the rim: centre (10, 10) and rim (13, 14) give hypot(3, 4) = 5.
      hr.radius = static_cast<int>(std::lround(std::hypot(double(p[1].x - p[0].x), double(p[1].y - p[0].y))));
      return;
    case HITTYPE_FENCE:
      hr.type = FENCE_RGN;
      // The list ends at an x of kFenceEnd or after kMaxFencePoints; the count is checked before
      // p[i] is read.
      for (int i = 0; i < kMaxFencePoints && p[i].x != kFenceEnd; ++i) hr.fence.push_back(p[i]);
      return;
    default:
      hr.type = POINT_RGN;
      // Nothing can be enclosed by a point, so the caller's crossing argument is overridden.
      hr.crossing = 1;
      hr.pt = p[0];
      return;
  }
}

namespace {

float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float lengthSquared = dx * dx + dy * dy;
  // t is the foot of the perpendicular along the segment, clamped to its ends; a zero-length
  // segment uses its start. From (0, 0) to (10, 0), the point (13, 4) has t = 1.3, cut to 1, and
  // distance hypot(3, 4) = 5.
  float t = lengthSquared > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool InRect(const HitRegion& r, float x, float y) {
  return x >= r.rect.left && x <= r.rect.right && y >= r.rect.top && y <= r.rect.bottom;
}

// Whether the segments ab and cd cross or touch.
bool SegmentsMeet(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
  auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
    const float cross = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    return (cross > 0.0f) - (cross < 0.0f);
  };
  const int s1 = side(ax, ay, bx, by, cx, cy), s2 = side(ax, ay, bx, by, dx, dy);
  const int s3 = side(cx, cy, dx, dy, ax, ay), s4 = side(cx, cy, dx, dy, bx, by);
  // Each segment's ends lie strictly on opposite sides of the other, a plain crossing. A zero side
  // means an end on the other's line, which counts below only if it also falls within that
  // segment's extent.
  if (s1 * s2 < 0 && s3 * s4 < 0) return true;
  auto onSegment = [](float px, float py, float qx, float qy, float rx, float ry) {
    return rx >= std::min(px, qx) && rx <= std::max(px, qx) && ry >= std::min(py, qy) &&
           ry <= std::max(py, qy);
  };
  return (s1 == 0 && onSegment(ax, ay, bx, by, cx, cy)) ||
         (s2 == 0 && onSegment(ax, ay, bx, by, dx, dy)) ||
         (s3 == 0 && onSegment(cx, cy, dx, dy, ax, ay)) ||
         (s4 == 0 && onSegment(cx, cy, dx, dy, bx, by));
}

// Even-odd rule.
bool InFence(const HitRegion& r, float x, float y) {
  bool inside = false;
  const size_t n = r.fence.size();
  // j trails i and starts at the last point, so the closing edge is included.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = r.fence[i].x, yi = r.fence[i].y, xj = r.fence[j].x, yj = r.fence[j].y;
    // Comparing with > on both ends counts a vertex shared by two edges consistently and skips
    // horizontal edges, so yj - yi is never zero in the division.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

bool CrossesFenceEdge(const HitRegion& r, float ax, float ay, float bx, float by) {
  const size_t n = r.fence.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    if (SegmentsMeet(ax, ay, bx, by, r.fence[j].x, r.fence[j].y, r.fence[i].x, r.fence[i].y))
      return true;
  return false;
}

// Whether the segment meets the rectangle: one end inside, or it crosses an edge.
bool SegmentMeetsRect(const HitRegion& r, float ax, float ay, float bx, float by) {
  if (InRect(r, ax, ay) || InRect(r, bx, by)) return true;
  const float l = r.rect.left, t = r.rect.top, rt = r.rect.right, b = r.rect.bottom;
  return SegmentsMeet(ax, ay, bx, by, l, t, rt, t) || SegmentsMeet(ax, ay, bx, by, rt, t, rt, b) ||
         SegmentsMeet(ax, ay, bx, by, rt, b, l, b) || SegmentsMeet(ax, ay, bx, by, l, b, l, t);
}

}  // namespace

RegionMeeting MeetPoint(const HitRegion& region, float x, float y) {
  return MeetSegment(region, x, y, x, y);
}

RegionMeeting MeetSegment(const HitRegion& region, float ax, float ay, float bx, float by) {
  RegionMeeting meeting;
  switch (region.type) {
    case RECT_RGN:
      meeting.inside = InRect(region, ax, ay) && InRect(region, bx, by);
      meeting.touching = meeting.inside || SegmentMeetsRect(region, ax, ay, bx, by);
      break;
    case CIRCLE_RGN: {
      const float cx = region.centre.x, cy = region.centre.y, r = region.radius;
      meeting.inside = std::hypot(ax - cx, ay - cy) <= r && std::hypot(bx - cx, by - cy) <= r;
      meeting.touching = DistanceToSegment(cx, cy, ax, ay, bx, by) <= r;
      break;
    }
    case FENCE_RGN: {
      if (region.fence.size() < 3) break;
      const bool crosses = CrossesFenceEdge(region, ax, ay, bx, by);
      const bool aInside = InFence(region, ax, ay), bInside = InFence(region, bx, by);
      // A concave fence can hold both ends while the middle leaves it, hence the crossing test.
      // The rectangle and circle are convex, so their ends suffice.
      meeting.inside = aInside && bInside && !crosses;
      meeting.touching = aInside || bInside || crosses;
      break;
    }
    default:
      meeting.distance = DistanceToSegment(region.pt.x, region.pt.y, ax, ay, bx, by);
      meeting.touching = meeting.distance <= region.epsilon;
      meeting.inside = meeting.touching;
      break;
  }
  return meeting;
}
