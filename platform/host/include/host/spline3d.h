#pragma once
// The spline data a shape holds: cubic Bezier splines of knots with in and out handles, and
// their interpolation into polylines.
#include <vector>

#include "host/point3.h"
#include "host/poly_shape.h"

// A knot: its point and its two handles, in the same space as the point. `in` shapes the
// segment arriving at the knot, `out` the segment leaving it.
struct SplineKnot {
  Point3 in;
  Point3 p;
  Point3 out;

  // A corner knot: both handles on the point.
  static SplineKnot Corner(const Point3& p) { return {p, p, p}; }
};

// Interpolation steps are clamped to this range.
constexpr int MIN_SPLINE_STEPS = 0;
constexpr int MAX_SPLINE_STEPS = 100;
// Asks MakePolyShape for the shape's own steps (any negative value does).
constexpr int PSHAPE_BUILTIN_STEPS = -2;

class Spline3D {
 public:
  int KnotCount() const { return static_cast<int>(knots.size()); }
  void AddKnot(const SplineKnot& knot) { knots.push_back(knot); }
  const SplineKnot& GetKnot(int i) const { return knots[i]; }

  bool Closed() const { return closed; }
  void SetClosed(bool isClosed) { closed = isClosed; }

  // Segments: knots - 1 when open, knots when closed (the last runs back to knot 0), and 0
  // below two knots.
  int Segments() const;
  // A segment whose two inner handles sit on their knots is a straight line.
  bool SegmentIsStraight(int segment) const;
  // The point at u in [0, 1] along a segment.
  Point3 InterpolateSegment(int segment, float u) const;
  // Replaces the line's points with this spline's: a straight segment gives its end points
  // only; a curved one also `steps` points inside it at equal parameter spacing. A closed
  // spline gives a closed line.
  void MakePolyLine(PolyLine& line, int steps) const;

  std::vector<SplineKnot> knots;

 private:
  bool closed = false;
};

// The splines of one shape and its own interpolation steps.
class BezierShape {
 public:
  // One line per spline, in order; steps below 0 take the shape's own `steps`.
  void MakePolyShape(PolyShape& shape, int steps = PSHAPE_BUILTIN_STEPS) const;

  std::vector<Spline3D> splines;
  int steps = 6;
};
