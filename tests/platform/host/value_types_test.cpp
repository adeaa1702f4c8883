/*
 * Pins the conventions of the host's small value types, which other geometry code relies on: row
 * vectors multiplied from the left, translation in row 3, boxes that start empty and grow by
 * union, and intervals that include both ends. Each test builds its values locally and shares no
 * state. Transform results are compared within 1e-5 because rotations round, while box corners and
 * intervals are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/box3.h"
#include "host/interval.h"
#include "host/matrix3.h"

namespace {

void ExpectNear(const Point3& a, const Point3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Matrix3, IsFourRowsOfThreeFloatsAndAFlagsWord) {
  // Twelve floats take 48 bytes and the flags word 4, so padding or an added member would show
  // here.
  EXPECT_EQ(sizeof(Matrix3), 52u);
  Matrix3 m;
  EXPECT_TRUE(m.IsIdentity());
  m.SetRow(3, Point3(1, 2, 3));
  EXPECT_EQ(m.GetTrans(), Point3(1, 2, 3));
}

TEST(Matrix3, LeftFactorActsFirst) {
  const Matrix3 move = TransMatrix(Point3(10, 0, 0));
  const Matrix3 turn = RotateZMatrix(std::numbers::pi_v<float> / 2);
  // Move, then turn a quarter about z: (11,0,0) -> (0,11,0).
  ExpectNear(Point3(1, 0, 0) * (move * turn), Point3(0, 11, 0));
  // Turn first, then move: (0,1,0) -> (10,1,0).
  ExpectNear(Point3(1, 0, 0) * (turn * move), Point3(10, 1, 0));
}

TEST(Matrix3, InverseUndoesAnAffineTransform) {
  Matrix3 m = ScaleMatrix(Point3(2, 3, 0.5f)) * RotateXMatrix(0.3f) * RotateZMatrix(1.1f) *
              TransMatrix(Point3(4, -5, 6));
  const Matrix3 product = m * Inverse(m);
  for (int row = 0; row < 4; ++row) ExpectNear(product.GetRow(row), Matrix3().GetRow(row));
  const Point3 p(0.7f, -2.0f, 9.0f);
  ExpectNear(p * m * Inverse(m), p);
  // A zero x scale has no inverse; callers get identity, not infinities or NaN.
  EXPECT_TRUE(Inverse(ScaleMatrix(Point3(0, 1, 1))).IsIdentity()) << "singular gives identity";
}

TEST(Box3, EmptyStateAndCorners) {
  Box3 box;
  EXPECT_TRUE(box.IsEmpty());
  box += Box3();
  EXPECT_TRUE(box.IsEmpty()) << "adding an empty box changes nothing";
  box += Point3(1, 2, 3);
  box += Point3(-1, 5, 0);
  EXPECT_EQ(box.Min(), Point3(-1, 2, 0));
  // The index is read as bits: bit 0 picks the maximum x, bit 1 the maximum y, bit 2 the maximum
  // z. Corner 6 is binary 110, so x stays at its minimum, -1, while y and z are 5 and 3.
  EXPECT_EQ(box[1], Point3(1, 2, 0));
  EXPECT_EQ(box[6], Point3(-1, 5, 3));
  EXPECT_EQ((Box3() * TransMatrix(Point3(1, 1, 1))).IsEmpty(), true);
}

TEST(Box3, MakeCubeCentresACubeOfTheGivenEdge) {
  Box3 box(Point3(0, 0, 0), Point3(1, 1, 1));
  box.MakeCube(Point3(1, -2, 3), 4);
  EXPECT_EQ(box.Min(), Point3(-1, -4, 1));
  EXPECT_EQ(box.Max(), Point3(3, 0, 5));
}

TEST(Point3, MaxComponentIsTheLowestIndexOfTheLargestValue) {
  struct Case {
    Point3 p;
    int index;
  };
  // Ties go to the earlier axis, and the comparison is signed: in (-1, -3, -2) the answer is 0
  // although -3 has the largest magnitude.
  for (const Case& c : {Case{{3, 1, 2}, 0}, Case{{1, 3, 2}, 1}, Case{{1, 2, 3}, 2}, Case{{2, 2, 1}, 0},
                        Case{{1, 2, 2}, 1}, Case{{-1, -3, -2}, 0}, Case{{0, 0, 0}, 0}})
    EXPECT_EQ(c.p.MaxComponent(), c.index) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(Interval, IntersectionAndTicks) {
  EXPECT_EQ(GetTicksPerFrame(), 160);
  EXPECT_EQ(FOREVER & Interval(10, 20), Interval(10, 20));
  EXPECT_TRUE((Interval(0, 5) & Interval(6, 9)).Empty());
  EXPECT_TRUE(Interval(3, 3).InInterval(3));
}

}  // namespace
