#pragma once
// The values a host curve can take over an interval of x, read once from its points, so that a
// test g(x) >= u can often be decided knowing only that x lies in the interval.
//
// The host evaluates a curve (host/curve.h) as the value of its first point before that point,
// of its last point from that point on, and between two neighbouring points P0, P1 (for
// P0.x <= x < P1.x) as a cubic Bezier whose values are a weighted mean of its four control
// values y0, y0 + P0.out.y, y1 + P1.in.y, y1 with weights >= 0 that add up to 1 (a straight line
// when both tangents are zero). So over an interval of x the curve stays within the hull of the
// control values of every segment the interval meets, and of the end values it reaches. Each
// hull is widened by far more than the evaluation's float rounding.
#include <vector>

#include "host/curve.h"

namespace verrandor {

class CurveValueRange {
 public:
  // The range of a null curve is that of the constant 1 a missing curve stands for.
  CurveValueRange() = default;
  // Reads the curve's points. A curve with a point or tangent that is not finite or is beyond
  // 1e30 has no known range: every interval is then undecided.
  CurveValueRange(const ICurve* curve, TimeValue t);

  // Whether the values over x in [xLow, xHigh] are known to lie within [low, high].
  bool Over(float xLow, float xHigh, float& low, float& high) const;

  // Over every x the border value takes (0 .. 1), worked out once.
  bool OverWhole(float& low, float& high) const {
    low = wholeLow_;
    high = wholeHigh_;
    return wholeKnown_;
  }

  // The curve the range was read from.
  const ICurve* Curve() const { return curve_; }

 private:
  struct Segment {
    float x0, x1;      // the x range where the segment is evaluated: x0 <= x < x1
    float low, high;   // its widened hull
  };
  const ICurve* curve_ = nullptr;
  bool known_ = true;
  bool constant_ = true;  // no points or no curve: one value everywhere
  float firstX_ = 0.0f, firstLow_ = 1.0f, firstHigh_ = 1.0f;  // below every point
  float lastX_ = 0.0f, lastLow_ = 1.0f, lastHigh_ = 1.0f;     // at and after the last point
  std::vector<Segment> segments_;
  bool wholeKnown_ = true;
  float wholeLow_ = 1.0f, wholeHigh_ = 1.0f;
};

}  // namespace verrandor
