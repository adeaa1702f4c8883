#include "host/curve.h"

#include <algorithm>

namespace {

// The y of the Bezier segment from a to b at x (a.p.x <= x < b.p.x), see curve.h.
float SegmentValue(const CurvePoint& a, const CurvePoint& b, float x) {
  const float x0 = a.p.x, x3 = b.p.x;
  const float y0 = a.p.y, y3 = b.p.y;
  if (a.out == Point2() && b.in == Point2()) return y0 + (y3 - y0) * ((x - x0) / (x3 - x0));

  const float x1 = std::clamp(x0 + a.out.x, x0, x3), y1 = y0 + a.out.y;
  const float x2 = std::clamp(x3 + b.in.x, x0, x3), y2 = y3 + b.in.y;
  auto bezier = [](float c0, float c1, float c2, float c3, float u) {
    const float v = 1.0f - u;
    return v * v * v * c0 + 3.0f * v * v * u * c1 + 3.0f * v * u * u * c2 + u * u * u * c3;
  };
  // With the control x values inside [x0, x3], x(u) never decreases: bisect for x(u) = x.
  float lo = 0.0f, hi = 1.0f;
  for (int i = 0; i < 40 && lo < hi; ++i) {
    const float mid = 0.5f * (lo + hi);
    if (bezier(x0, x1, x2, x3, mid) < x) lo = mid;
    else hi = mid;
  }
  return bezier(y0, y1, y2, y3, 0.5f * (lo + hi));
}

}  // namespace

void ICurve::SetNumPts(int count) { points.resize(static_cast<size_t>(std::max(count, 0))); }

CurvePoint ICurve::GetPoint(TimeValue, int index) const {
  if (index < 0 || index >= GetNumPts()) return {};
  return points[static_cast<size_t>(index)];
}

void ICurve::SetPoint(TimeValue, int index, const CurvePoint& point) {
  if (index < 0 || index >= GetNumPts()) return;
  points[static_cast<size_t>(index)] = point;
}

void ICurve::Insert(int where, const CurvePoint& point) {
  points.insert(points.begin() + std::clamp(where, 0, GetNumPts()), point);
}

void ICurve::Delete(int index) {
  if (index < 0 || index >= GetNumPts()) return;
  points.erase(points.begin() + index);
}

float ICurve::GetValue(TimeValue, float x, Interval&, BOOL) const {
  if (points.empty()) return 0.0f;
  // The segment starts at the last point at or left of x; at a step that is the later point.
  int i = GetNumPts() - 1;
  while (i >= 0 && !(points[static_cast<size_t>(i)].p.x <= x)) --i;
  if (i < 0) return points.front().p.y;
  if (i == GetNumPts() - 1) return points.back().p.y;
  return SegmentValue(points[static_cast<size_t>(i)], points[static_cast<size_t>(i) + 1], x);
}

float ICurve::GetValue(TimeValue t, float x) const {
  Interval valid = FOREVER;
  return GetValue(t, x, valid);
}
