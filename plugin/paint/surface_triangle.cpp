#include "paint/surface_triangle.h"

#include <algorithm>
#include <cmath>

namespace verrandor {
namespace {

// The float nearest to 1/3, the weight of each corner in the centroid.
constexpr float kThird = 1.0f / 3.0f;

// The coordinate plane with the largest projected area: the one across the normal's largest
// component (z first, then x over y).
void ChooseProjectionAxes(SurfaceTriangle& triangle) {
  const float nx = std::fabs(triangle.normal.x);
  const float ny = std::fabs(triangle.normal.y);
  const float nz = std::fabs(triangle.normal.z);
  if (nz > nx && nz > ny) {
    triangle.axis0 = 0;
    triangle.axis1 = 1;
  } else if (nx > ny) {
    triangle.axis0 = 1;
    triangle.axis1 = 2;
  } else {
    triangle.axis0 = 2;
    triangle.axis1 = 0;
  }
}

// The squared distance from x to the nearest point of the edge from v to w.
float SquaredDistanceToEdge(const Point3& x, const Point3& v, const Point3& w) {
  const Point3 edge = w - v;
  const float length2 = edge % edge;
  const float s = length2 > 0.0f ? std::clamp(((x - v) % edge) / length2, 0.0f, 1.0f) : 0.0f;
  return (x - (v + edge * s)).LengthSquared();
}

}  // namespace

void SetupSurfaceTriangle(SurfaceTriangle& triangle, const Point3& a, const Point3& b, const Point3& d) {
  triangle.a = a;
  triangle.b = b;
  triangle.d = d;
  triangle.normal = Normalize((b - a) ^ (d - b));
  ChooseProjectionAxes(triangle);

  const Point3 e1 = b - a;
  const Point3 e2 = d - a;
  const int i0 = triangle.axis0;
  const int i1 = triangle.axis1;
  const float k = 1.0f / (e1[i0] * e2[i1] - e1[i1] * e2[i0]);
  triangle.e1Axis0 = k * e1[i0];
  triangle.e1Axis1 = k * e1[i1];
  triangle.e2Axis0 = k * e2[i0];
  triangle.e2Axis1 = k * e2[i1];

  const Point3 centroid((a.x + b.x + d.x) * kThird, (a.y + b.y + d.y) * kThird, (a.z + b.z + d.z) * kThird);
  triangle.plane = triangle.normal % centroid;
}

int SphereTouchesTriangle(const SurfaceTriangle& triangle, const Point3& centre, float radius) {
  // Too far from the plane.
  const float f = triangle.plane - (centre % triangle.normal);
  if (std::fabs(f) > radius) return 0;
  // The centre's foot on the plane lies inside.
  const Point3 foot = centre + triangle.normal * f;
  if (PointInsideTriangle(triangle, foot)) return 1;
  // Otherwise the circle the sphere cuts from the plane must reach an edge.
  const float circle2 = radius * radius - f * f;
  const Point3* corners[3] = {&triangle.a, &triangle.b, &triangle.d};
  for (int j = 0; j < 3; ++j)
    if (circle2 > SquaredDistanceToEdge(foot, *corners[j], *corners[(j + 1) % 3])) return 1;
  return 0;
}

}  // namespace verrandor
