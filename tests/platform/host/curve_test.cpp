/*
 * Checks how an ICurve is evaluated and edited. CornerCurve builds a curve of straight pieces from
 * a list of positions, and ExpectValues samples a curve at time 0 and compares each result with a
 * value worked out by hand. The tests go from straight pieces through vertical steps and tangents
 * to empty and one-point curves, then change a curve's points and sample it again to see that
 * evaluation follows the edit.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "host/curve.h"

namespace {

// A curve of corner points with zero tangents, as the scatter object's default curves are.
ICurve CornerCurve(std::initializer_list<Point2> positions) {
  // Inserting at the current count appends, so the points keep the order of the list. Two
  // neighbours with the same x form a vertical step.
  ICurve curve;
  for (const Point2& p : positions) curve.Insert(curve.GetNumPts(), CurvePoint{p, {}, {}, CURVE_POINT_CORNER});
  return curve;
}

struct ValueCase {
  float x;
  float y;
};

void ExpectValues(const ICurve& curve, std::initializer_list<ValueCase> cases) {
  // Being an EXPECT, a miss does not stop the loop, and the message names the x that failed.
  for (const ValueCase& c : cases) EXPECT_NEAR(curve.GetValue(0, c.x), c.y, 1e-5f) << "x = " << c.x;
}

TEST(CurveValue, CornerPointsAreJoinedByStraightLinesAndTheEndsHold) {
  ExpectValues(CornerCurve({{0, -90}, {1, 0}}), {
                                                    {-3.0f, -90.0f},
                                                    {0.0f, -90.0f},
                                                    {0.25f, -67.5f},
                                                    {0.5f, -45.0f},
                                                    {1.0f, 0.0f},
                                                    {7.0f, 0.0f},
                                                });
  // 0.4 is halfway from 0.2 to 0.6, so the value is halfway from 1 to 3; 0.8 is halfway down from
  // 3 to 0. 0.1 lies before the first point, whose value holds.
  ExpectValues(CornerCurve({{0.2f, 1}, {0.6f, 3}, {1, 0}}), {{0.4f, 2.0f}, {0.8f, 1.5f}, {0.1f, 1.0f}});
}

TEST(CurveValue, AtAVerticalStepTheLaterPointCounts) {
  ExpectValues(CornerCurve({{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}}), {
                                                                         {0.0f, 0.0f},
                                                                         {0.4999f, 0.0f},
                                                                         {0.5f, 1.0f},
                                                                         {0.75f, 1.0f},
                                                                     });
  // A step on the first point: before it the first point holds, at it the later one counts.
  ExpectValues(CornerCurve({{0, 0}, {0, 1}, {1, 1}}), {{-0.1f, 0.0f}, {0.0f, 1.0f}, {0.3f, 1.0f}});
  // A step on the last point: from there on the last point holds.
  ExpectValues(CornerCurve({{0, 0}, {1, 0}, {1, 5}}), {{0.99f, 0.0f}, {1.0f, 5.0f}, {2.0f, 5.0f}});
}

TEST(CurveValue, TangentsBendTheSegment) {
  // Control points (0,0) (1/3,0) (2/3,1) (1,1): x(u) = u, y = 3u^2 - 2u^3.
  ICurve curve;
  // Tangents are offsets from their own point, so (1/3, 0) here and (-1/3, 0) on the next point
  // give the inner control points above. At 0.25, y = 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  curve.Insert(0, CurvePoint{{0, 0}, {}, {1.0f / 3, 0}, CURVE_POINT_END});
  curve.Insert(1, CurvePoint{{1, 1}, {-1.0f / 3, 0}, {}, CURVE_POINT_END});
  ExpectValues(curve, {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.9f, 0.972f}});

  // Tangents reaching past the neighbouring point are clamped so y stays a function of x.
  ICurve steep;
  steep.Insert(0, CurvePoint{{0, 0}, {}, {5, 0}, 0});
  steep.Insert(1, CurvePoint{{1, 1}, {-5, 0}, {}, 0});
  // Starts below the lowest value, 0, so the first sample passes. After that no sample may be
  // lower than the one before.
  float previous = -1.0f;
  for (float x = 0.0f; x <= 1.0f; x += 0.05f) {
    const float y = steep.GetValue(0, x);
    EXPECT_GE(y, previous) << "x = " << x;
    previous = y;
  }
}

TEST(CurveValue, DegenerateCurves) {
  // An empty curve reads 0 everywhere; a single point gives its value on both sides of itself.
  ExpectValues(ICurve(), {{0.5f, 0.0f}});
  ExpectValues(CornerCurve({{0.3f, 4}}), {{0.0f, 4.0f}, {0.3f, 4.0f}, {1.0f, 4.0f}});
}

TEST(CurveValue, LeavesTheValidityIntervalAndIgnoresTheLookupTable) {
  const ICurve curve = CornerCurve({{0, 0}, {1, 2}});
  Interval valid(10, 20);
  EXPECT_FLOAT_EQ(curve.GetValue(15, 0.5f, valid, TRUE), 1.0f);
  EXPECT_FLOAT_EQ(curve.GetValue(15, 0.5f, valid, FALSE), 1.0f);
  EXPECT_EQ(valid, Interval(10, 20));
}

TEST(CurvePoints, InsertSetDeleteAndCount) {
  ICurve curve = CornerCurve({{0, 0}, {1, 1}});
  // Index 1 is taken, so the old end point moves up to index 2.
  curve.Insert(1, CurvePoint{{0.5f, 3}, {}, {}, CURVE_POINT_CORNER});
  ASSERT_EQ(curve.GetNumPts(), 3);
  EXPECT_EQ(curve.GetPoint(0, 1).p, Point2(0.5f, 3));
  EXPECT_FLOAT_EQ(curve.GetValue(0, 0.5f), 3.0f);

  CurvePoint end = curve.GetPoint(0, 2);
  end.p.y = 7;
  end.flags = CURVE_POINT_CORNER | CURVE_POINT_END;
  curve.SetPoint(0, 2, end);
  // The literal pins the numeric values of the two flags together, which comparing with the
  // constants would not.
  EXPECT_EQ(curve.GetPoint(0, 2).flags, 0x102);
  EXPECT_FLOAT_EQ(curve.GetValue(0, 1.0f), 7.0f);

  curve.Delete(1);
  EXPECT_EQ(curve.GetNumPts(), 2);
  // With the middle point gone, one line runs from (0, 0) to (1, 7), and its middle is 3.5.
  EXPECT_FLOAT_EQ(curve.GetValue(0, 0.5f), 3.5f);

  // Out-of-range indices change nothing and read a zero point.
  curve.Delete(5);
  curve.SetPoint(0, -1, end);
  EXPECT_EQ(curve.GetNumPts(), 2);
  EXPECT_EQ(curve.GetPoint(0, 9).p, Point2());
  // An insert index past the end appends: with two points left, 99 lands at index 2.
  curve.Insert(99, CurvePoint{{2, 2}, {}, {}, 0});
  EXPECT_EQ(curve.GetPoint(0, 2).p, Point2(2, 2));

  curve.SetNumPts(1);
  EXPECT_EQ(curve.GetNumPts(), 1);
  // A negative count empties the curve.
  curve.SetNumPts(-4);
  EXPECT_EQ(curve.GetNumPts(), 0);
}

}  // namespace
