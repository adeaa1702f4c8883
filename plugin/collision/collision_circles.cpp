/*
 * Samples one sine and cosine pair per step and reuses it in all three planes, which gives evenly
 * spaced points around the origin.
 */
#include "collision/collision_circles.h"

#include <cmath>
#include <numbers>

namespace verrandor {

std::array<CollisionCircle, 3> CollisionCircles(float radius) {
  std::array<CollisionCircle, 3> circles;
  for (int i = 0; i < kCollisionCirclePoints; ++i) {
    // Step 4 gives pi / 2, so with radius 2 the XY point is about (2, 0, 0).
    const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 8.0f;
    const float s = std::sin(angle) * radius;
    const float c = std::cos(angle) * radius;
    circles[0][i] = Point3(s, c, 0.0f);
    circles[1][i] = Point3(s, 0.0f, c);
    circles[2][i] = Point3(0.0f, s, c);
  }
  return circles;
}

}  // namespace verrandor
