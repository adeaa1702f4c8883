#pragma once
// One world-space triangle of the paint tool's surfaces, with what a ray cast and a
// sphere test need precomputed: its plane and the 2D inverse that gives a point's barycentric
// weights on the coordinate plane the triangle is least foreshortened on.
#include <cstdint>

#include "host/point3.h"

namespace verrandor {

struct SurfaceTriangle {
  Point3 a, b, d;  // the corners in face order
  Point3 normal;   // normalize((b - a) ^ (d - b)); zero for a triangle without area
  // The coordinates (0 x, 1 y, 2 z) of the plane the triangle is projected onto.
  int32_t axis0 = 0;
  int32_t axis1 = 1;
  // With e1 = b - a, e2 = d - a on the two axes and k = 1 / (e1[axis0] e2[axis1] - e1[axis1]
  // e2[axis0]): k e1[axis0], k e1[axis1], k e2[axis0], k e2[axis1].
  float e1Axis0 = 0.0f;
  float e1Axis1 = 0.0f;
  float e2Axis0 = 0.0f;
  float e2Axis1 = 0.0f;
  float plane = 0.0f;  // dot(normal, centroid): the plane is the points p with dot(normal, p) = plane
};

// Fills the triangle's fields from its corners.
void SetupSurfaceTriangle(SurfaceTriangle& triangle, const Point3& a, const Point3& b, const Point3& d);

// Whether a point of the triangle's plane lies inside it, borders included. A triangle
// without area contains nothing (its weights are not numbers).
inline bool PointInsideTriangle(const SurfaceTriangle& triangle, const Point3& x) {
  const float q0 = x[triangle.axis0] - triangle.a[triangle.axis0];
  const float q1 = x[triangle.axis1] - triangle.a[triangle.axis1];
  const float beta = q1 * triangle.e1Axis0 - q0 * triangle.e1Axis1;
  const float gamma = q0 * triangle.e2Axis1 - q1 * triangle.e2Axis0;
  return beta >= 0.0f && gamma >= 0.0f && beta + gamma <= 1.0f;
}

// 1 when the sphere reaches the triangle, else 0. Touching an edge from the side needs a
// distance strictly below the radius.
int SphereTouchesTriangle(const SurfaceTriangle& triangle, const Point3& centre, float radius);

}  // namespace verrandor
