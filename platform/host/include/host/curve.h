#pragma once
// Host curves: a function y(x) drawn through points with tangents, as the curve controls of
// the host's curve editor hold them.
//
// How the stand-in evaluates a curve (decided once here, see ICurve::GetValue):
//   - Between two neighbouring points P0 and P1 the curve is the cubic Bezier with control
//     points P0, P0 + P0.out, P1 + P1.in, P1 (tangents are offsets from their point), the
//     control x values clamped into [P0.x, P1.x] so the curve stays a function of x. With
//     both tangents zero (corner points as made with zero tangents) this is the straight line
//     from P0 to P1. The point flags do not change the evaluation.
//   - A vertical step (two points at one x): for x at the step the value of the later point.
//   - Before the first point the curve holds the first point's y, at and after the last point
//     the last point's y; a curve without points is 0.
//   - Points are not animated: the time argument is accepted and the validity interval is
//     left as it is. The lookup-table switch gives the same exact value.
// Evaluation only reads the points, so any number of threads may evaluate one curve at once.
#include <vector>

#include "host/interval.h"
#include "host/point3.h"
#include "win/windows.h"

// Flags of a curve point.
constexpr int CURVE_POINT_CORNER = 0x002;  // in and out tangents are independent
constexpr int CURVE_POINT_END = 0x100;     // first or last point of a curve

struct CurvePoint {
  Point2 p;    // position (x, y)
  Point2 in;   // in tangent, an offset from p (towards smaller x)
  Point2 out;  // out tangent, an offset from p (towards larger x)
  int flags = 0;
};

class ICurve {
 public:
  int GetNumPts() const { return static_cast<int>(points.size()); }
  // Resizes the point list; new points are zero.
  void SetNumPts(int count);

  // Out-of-range indices read a zero point and write or delete nothing.
  CurvePoint GetPoint(TimeValue t, int index) const;
  void SetPoint(TimeValue t, int index, const CurvePoint& point);
  // Inserts before index `where` (clamped to 0 .. count).
  void Insert(int where, const CurvePoint& point);
  void Delete(int index);

  float GetValue(TimeValue t, float x, Interval& valid, BOOL useLookupTable = FALSE) const;
  float GetValue(TimeValue t, float x) const;

  // The size of the table the curve editor samples the curve into. Evaluation here is exact
  // either way, so the size is only kept (and saved with the curve control).
  void SetLookupTableSize(int size) { lookupTableSize = size; }
  int GetLookupTableSize() const { return lookupTableSize; }

 private:
  std::vector<CurvePoint> points;
  int lookupTableSize = 1000;
};
