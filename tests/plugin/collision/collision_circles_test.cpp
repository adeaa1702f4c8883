/*
 * These tests check the points of three circles built for a given radius, one in each coordinate
 * plane. One test pins known points, which fixes where a circle starts and which way it runs; the
 * other walks the whole outline and checks radius, plane and spacing.
 */
#include "collision/collision_circles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace verrandor {
namespace {

void ExpectNear(const Point3& a, const Point3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(CollisionCircles, QuarterPointsOfEachPlane) {
  const auto circles = CollisionCircles(2.0f);
  const struct {
    const char* name;
    int circle, point;
    Point3 expected;
  } cases[] = {
      {"XY start", 0, 0, {0, 2, 0}},
      {"XY quarter", 0, 4, {2, 0, 0}},
      {"XY half", 0, 8, {0, -2, 0}},
      {"XY three quarters", 0, 12, {-2, 0, 0}},
      {"XZ start", 1, 0, {0, 0, 2}},
      {"XZ quarter", 1, 4, {2, 0, 0}},
      {"YZ start", 2, 0, {0, 0, 2}},
      {"YZ quarter", 2, 4, {0, 2, 0}},
      {"XY eighth", 0, 2, {std::sqrt(2.0f), std::sqrt(2.0f), 0}},
  };
  for (const auto& c : cases) ExpectNear(circles[c.circle][c.point], c.expected, c.name);
}

TEST(CollisionCircles, EveryPointOnItsCircle) {
  const float radius = 37.5f;
  const auto circles = CollisionCircles(radius);
  for (int circle = 0; circle < 3; ++circle) {
    for (int i = 0; i < kCollisionCirclePoints; ++i) {
      const Point3& p = circles[circle][i];
      EXPECT_NEAR(p.Length(), radius, 1e-3f) << circle << " " << i;
      // Circle 0 lies in XY, 1 in XZ and 2 in YZ, so the coordinate that must be exactly zero is
      // z, y or x.
      const float offPlane = circle == 0 ? p.z : circle == 1 ? p.y : p.x;
      EXPECT_EQ(offPlane, 0.0f) << circle << " " << i;
      // Neighbours a sixteenth of a turn apart, the last one back to the first.
      const Point3& next = circles[circle][(i + 1) % kCollisionCirclePoints];
      // A chord over 1/16 turn is 2r sin(pi/16), about 14.63 for radius 37.5.
      EXPECT_NEAR((next - p).Length(), 2.0f * radius * std::sin(3.14159265f / 16.0f), 1e-3f);
    }
  }
}

}  // namespace
}  // namespace verrandor
