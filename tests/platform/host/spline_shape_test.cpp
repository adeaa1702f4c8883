/*
 * Checks how curves become lists of points: a Spline3D samples its knots and handles into a
 * PolyLine, and a BezierShape does so for each of its splines to fill a PolyShape. A straight
 * segment adds no points between its ends, while a curved one gains the requested number of inner
 * steps. Closure is a flag on the line that adds a segment, not a repeated point.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/matrix3.h"
#include "host/poly_shape.h"
#include "host/spline3d.h"

namespace {

std::vector<Point3> Points(const PolyLine& line) {
  std::vector<Point3> points;
  for (int i = 0; i < line.NumPts(); ++i) points.push_back(line[i].p);
  return points;
}

TEST(PolyLine, SegmentsByPointsAndClosure) {
  // An open line of n points has n - 1 segments and a closed one has n, but fewer than two points
  // give none even when closed. Two closed points count as 2, one segment out and one back.
  const struct {
    int points;
    bool closed;
    int segments;
  } cases[] = {{0, false, 0}, {1, false, 0}, {1, true, 0}, {2, false, 1},
               {2, true, 2},  {4, false, 3}, {4, true, 4}};
  for (const auto& c : cases) {
    PolyLine line;
    for (int i = 0; i < c.points; ++i) line.Append(Point3(float(i), 0, 0));
    if (c.closed) line.Close();
    EXPECT_EQ(line.IsClosed(), c.closed);
    EXPECT_EQ(line.Segments(), c.segments) << c.points << (c.closed ? " closed" : " open");
  }
}

TEST(PolyShape, TransformMovesEveryPointOfEveryLine) {
  PolyShape shape;
  shape.NewLine().Append(Point3(1, 0, 0));
  shape.NewLine().Append(Point3(0, 1, 0));
  shape.Transform(TransMatrix(Point3(0, 0, 5)));
  ASSERT_EQ(shape.NumLines(), 2);
  EXPECT_EQ(shape[0][0].p, Point3(1, 0, 5));
  EXPECT_EQ(shape[1][0].p, Point3(0, 1, 5));
}

// A closed square of corner knots with its first side bowed out by handles a third of the way.
Spline3D SquareWithOneCurve() {
  Spline3D spline;
  // The three points of a knot are its incoming handle, its position and its outgoing handle. A
  // handle that lies on the knot itself has no pull, so a segment is straight when the handles at
  // both its ends do so.
  spline.AddKnot({Point3(0, 0, 0), Point3(0, 0, 0), Point3(1, -1, 0)});
  spline.AddKnot({Point3(2, -1, 0), Point3(3, 0, 0), Point3(3, 0, 0)});
  spline.AddKnot(SplineKnot::Corner(Point3(3, 3, 0)));
  spline.AddKnot(SplineKnot::Corner(Point3(0, 3, 0)));
  spline.SetClosed(true);
  return spline;
}

TEST(Spline3D, StraightSegmentsGiveTheirEndsAndCurvesAreSubdivided) {
  const Spline3D spline = SquareWithOneCurve();
  EXPECT_EQ(spline.Segments(), 4);
  EXPECT_FALSE(spline.SegmentIsStraight(0));
  EXPECT_TRUE(spline.SegmentIsStraight(1));
  EXPECT_TRUE(spline.SegmentIsStraight(3)) << "the closing segment back to knot 0";

  PolyLine line;
  spline.MakePolyLine(line, 3);
  EXPECT_TRUE(line.IsClosed());
  const std::vector<Point3> points = Points(line);
  ASSERT_EQ(points.size(), 7u) << "four knots and three steps inside the curve";
  EXPECT_EQ(points[0], Point3(0, 0, 0));
  // Three inner steps fall at u = 0.25, 0.5 and 0.75 in points 1 to 3, so point 2 is the middle of
  // the curve.
  EXPECT_EQ(points[2], spline.InterpolateSegment(0, 0.5f));
  EXPECT_EQ(points[4], Point3(3, 0, 0)) << "knot 1 after the curve";
  EXPECT_EQ(points[5], Point3(3, 3, 0));
  EXPECT_EQ(points[6], Point3(0, 3, 0)) << "a closed line does not repeat its first point";
  EXPECT_EQ(line.Segments(), 7);
}

TEST(Spline3D, InterpolatesTheCubicThroughItsHandles) {
  Spline3D spline;
  spline.AddKnot({Point3(), Point3(), Point3(0, 3, 0)});
  spline.AddKnot({Point3(3, 3, 0), Point3(3, 3, 0), Point3(3, 3, 0)});
  EXPECT_EQ(spline.InterpolateSegment(0, 0.0f), Point3(0, 0, 0));
  EXPECT_EQ(spline.InterpolateSegment(0, 1.0f), Point3(3, 3, 0));
  // (1-u)^3 P0 + 3(1-u)^2 u H0 + 3(1-u) u^2 H1 + u^3 P1 at u = 1/2.
  const Point3 mid = spline.InterpolateSegment(0, 0.5f);
  // The handles are (0,3) and (3,3), so the midpoint works out as x = 1.125 + 0.375 = 1.5 and y =
  // 1.125 + 1.125 + 0.375 = 2.625.
  EXPECT_FLOAT_EQ(mid.x, 0.375f * 3 + 0.125f * 3);
  EXPECT_FLOAT_EQ(mid.y, 0.375f * 3 + 0.375f * 3 + 0.125f * 3);
}

TEST(BezierShape, UsesItsOwnStepsUnlessToldOtherwise) {
  BezierShape shape;
  shape.splines.push_back(SquareWithOneCurve());
  Spline3D open;
  open.AddKnot(SplineKnot::Corner(Point3(0, 0, 0)));
  open.AddKnot(SplineKnot::Corner(Point3(5, 0, 0)));
  shape.splines.push_back(open);
  shape.splines.emplace_back();  // a spline without knots still gives its (empty) line
  shape.steps = 2;

  // The curved spline has four knots plus its inner steps. The builtin constant and -1 both fall
  // back to the shape's own 2 steps, 0 leaves just the knots, and 1000 is capped at 100.
  const struct {
    int steps;
    int curvedLinePoints;
  } cases[] = {{PSHAPE_BUILTIN_STEPS, 4 + 2}, {-1, 4 + 2}, {0, 4}, {5, 4 + 5}, {1000, 4 + 100}};
  for (const auto& c : cases) {
    PolyShape polyShape;
    polyShape.NewLine().Append(Point3(9, 9, 9));  // replaced, not appended to
    shape.MakePolyShape(polyShape, c.steps);
    // The spline without knots keeps its place, so line i still belongs to spline i.
    ASSERT_EQ(polyShape.NumLines(), 3) << c.steps;
    EXPECT_EQ(polyShape[0].NumPts(), c.curvedLinePoints) << c.steps;
    EXPECT_EQ(Points(polyShape[1]), (std::vector<Point3>{{0, 0, 0}, {5, 0, 0}})) << c.steps;
    EXPECT_FALSE(polyShape[1].IsClosed());
    EXPECT_EQ(polyShape[1].Segments(), 1);
    EXPECT_EQ(polyShape[2].NumPts(), 0);
  }
}

}  // namespace
