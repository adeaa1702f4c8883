#pragma once
// The viewport shape of a collision object: three circles of 16 points, in the XY, XZ and YZ
// planes of the node's object space, drawn and hit-tested as closed polylines.
#include <array>

#include "host/point3.h"

namespace verrandor {

inline constexpr int kCollisionCirclePoints = 16;
using CollisionCircle = std::array<Point3, kCollisionCirclePoints>;

// Point i of each circle lies at angle i * pi / 8: (sin, cos, 0) in XY, (sin, 0, cos) in XZ
// and (0, sin, cos) in YZ, times the radius.
std::array<CollisionCircle, 3> CollisionCircles(float radius);

}  // namespace verrandor
