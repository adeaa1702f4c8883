#include "engine/curve_value_range.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace verrandor {
namespace {

// Points and tangents within this size keep every operation of the evaluation finite.
constexpr float kLargest = 1e30f;

bool IsModest(float value) { return std::abs(value) <= kLargest; }  // false for NaN too

bool IsModest(const CurvePoint& point) {
  return IsModest(point.p.x) && IsModest(point.p.y) && IsModest(point.in.x) &&
         IsModest(point.in.y) && IsModest(point.out.x) && IsModest(point.out.y);
}

// The hull of the control values, widened by a hundred thousandth of the largest of them (a
// Bezier value in float lies within some twenty float steps of the hull) and a little more for
// values that underflow.
void WidenedHull(std::initializer_list<float> values, float& low, float& high) {
  double lo = *values.begin(), hi = lo, size = 0.0;
  for (const float value : values) {
    lo = std::min(lo, static_cast<double>(value));
    hi = std::max(hi, static_cast<double>(value));
    size = std::max(size, std::abs(static_cast<double>(value)));
  }
  const double margin = 1e-5 * size + 1e-37;
  low = static_cast<float>(lo - margin);
  high = static_cast<float>(hi + margin);
}

}  // namespace

CurveValueRange::CurveValueRange(const ICurve* curve, TimeValue t) : curve_(curve) {
  if (curve == nullptr) return;  // the constant 1
  const int count = curve->GetNumPts();
  if (count == 0) {
    firstLow_ = firstHigh_ = wholeLow_ = wholeHigh_ = 0.0f;
    return;
  }
  std::vector<CurvePoint> points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    points.push_back(curve->GetPoint(t, i));
    if (!IsModest(points.back())) {
      known_ = wholeKnown_ = false;
      return;
    }
  }
  constant_ = false;
  // The first point's value holds where no point lies at or left of x, whatever their order.
  firstX_ = points.front().p.x;
  for (const CurvePoint& point : points) firstX_ = std::min(firstX_, point.p.x);
  firstLow_ = firstHigh_ = points.front().p.y;
  lastX_ = points.back().p.x;
  lastLow_ = lastHigh_ = points.back().p.y;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const CurvePoint& a = points[i];
    const CurvePoint& b = points[i + 1];
    // A step (or points out of order) is never evaluated between its two points.
    if (!(a.p.x < b.p.x)) continue;
    Segment segment{a.p.x, b.p.x, 0.0f, 0.0f};
    WidenedHull({a.p.y, a.p.y + a.out.y, b.p.y + b.in.y, b.p.y}, segment.low, segment.high);
    segments_.push_back(segment);
  }
  wholeKnown_ = Over(0.0f, 1.0f, wholeLow_, wholeHigh_);
}

bool CurveValueRange::Over(float xLow, float xHigh, float& low, float& high) const {
  if (!known_) return false;
  low = firstLow_;
  high = firstHigh_;
  if (constant_) return true;
  // Start from an empty range and take in what the interval reaches.
  low = kLargest * 10.0f;
  high = -low;
  auto take = [&](float segmentLow, float segmentHigh) {
    low = std::min(low, segmentLow);
    high = std::max(high, segmentHigh);
  };
  if (xLow < firstX_) take(firstLow_, firstHigh_);
  if (xHigh >= lastX_) take(lastLow_, lastHigh_);
  for (const Segment& segment : segments_)
    if (segment.x0 <= xHigh && segment.x1 > xLow) take(segment.low, segment.high);
  return low <= high;
}

}  // namespace verrandor
