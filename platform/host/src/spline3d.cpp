#include "host/spline3d.h"

#include <algorithm>

int Spline3D::Segments() const {
  const int n = KnotCount();
  return n < 2 ? 0 : (closed ? n : n - 1);
}

bool Spline3D::SegmentIsStraight(int segment) const {
  const SplineKnot& from = knots[segment];
  const SplineKnot& to = knots[(segment + 1) % KnotCount()];
  return from.out == from.p && to.in == to.p;
}

Point3 Spline3D::InterpolateSegment(int segment, float u) const {
  const SplineKnot& from = knots[segment];
  const SplineKnot& to = knots[(segment + 1) % KnotCount()];
  const float v = 1.0f - u;
  // Cubic Bezier in Bernstein form over the knot, its out handle, the next knot's in handle
  // and the next knot.
  return from.p * (v * v * v) + from.out * (3.0f * v * v * u) + to.in * (3.0f * v * u * u) +
         to.p * (u * u * u);
}

void Spline3D::MakePolyLine(PolyLine& line, int steps) const {
  steps = std::clamp(steps, MIN_SPLINE_STEPS, MAX_SPLINE_STEPS);
  line.pts.clear();
  if (closed)
    line.Close();
  else
    line.Open();
  const int segments = Segments();
  if (segments == 0) {
    for (const SplineKnot& knot : knots) line.Append(knot.p);
    return;
  }
  for (int segment = 0; segment < segments; ++segment) {
    line.Append(knots[segment].p);
    if (SegmentIsStraight(segment)) continue;
    for (int step = 1; step <= steps; ++step)
      line.Append(InterpolateSegment(segment, static_cast<float>(step) / (steps + 1)));
  }
  // An open line ends on its last knot; a closed one ends before its first.
  if (!closed) line.Append(knots.back().p);
}

void BezierShape::MakePolyShape(PolyShape& shape, int requestedSteps) const {
  const int usedSteps = requestedSteps < 0 ? steps : requestedSteps;
  shape.NewShape();
  for (const Spline3D& spline : splines) spline.MakePolyLine(shape.NewLine(), usedSteps);
}
