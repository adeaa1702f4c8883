#pragma once
// Value types of the ray tracer: vectors in single and double precision, and the affine
// transform of a mesh instance (a 3x3 part in single precision and a translation in double).
// Points are row vectors, as in the host: p' = p.x * m[0] + p.y * m[1] + p.z * m[2] + offs.
#include "host/matrix3.h"
#include "host/point3.h"

namespace trace {

using Vector = Point3;

struct DVector {
  double x = 0.0, y = 0.0, z = 0.0;
  constexpr DVector() = default;
  constexpr DVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit DVector(const Vector& v) : x(v.x), y(v.y), z(v.z) {}
  constexpr DVector operator+(const DVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr DVector operator-(const DVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr DVector operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const DVector&) const = default;
  constexpr Vector toVector() const {
    return Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  }
};

constexpr DVector operator+(const DVector& p, const Vector& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }

struct Transform {
  Vector m[3] = {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)};  // rows X, Y, Z
  DVector offs;

  constexpr Transform() = default;
  // The rows of a host transform; its translation widened to double.
  constexpr explicit Transform(const Matrix3& tm)
      : m{tm.GetRow(0), tm.GetRow(1), tm.GetRow(2)}, offs(tm.GetRow(3)) {}

  constexpr Vector transformVector(const Vector& v) const { return m[0] * v.x + m[1] * v.y + m[2] * v.z; }
  constexpr DVector transformPoint(const Vector& p) const { return offs + transformVector(p); }
  // The transform of normals: the rows' cross products (the inverse transpose scaled by the
  // determinant), negated for a mirroring transform so that normals keep their side.
  Vector transformNormal(const Vector& n) const;
  float determinant() const { return (m[0] ^ m[1]) % m[2]; }
};

}  // namespace trace
