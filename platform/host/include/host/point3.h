#pragma once
// Points and vectors. Points are row vectors: a point p maps to p * M (see matrix3.h).
#include <cmath>

struct Point2 {
  float x = 0.0f, y = 0.0f;
  constexpr Point2() = default;
  constexpr Point2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Point2 operator+(const Point2& o) const { return {x + o.x, y + o.y}; }
  constexpr Point2 operator-(const Point2& o) const { return {x - o.x, y - o.y}; }
  constexpr Point2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Point2&) const = default;
};

struct Point3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Point3() = default;
  constexpr Point3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Point3 operator-() const { return {-x, -y, -z}; }
  constexpr Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Point3 operator/(float s) const { return {x / s, y / s, z / s}; }
  // Component-wise product.
  constexpr Point3 operator*(const Point3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  // Cross product, as the host writes it.
  constexpr Point3 operator^(const Point3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  // Dot product, as the host writes it.
  constexpr float operator%(const Point3& o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Point3& operator+=(const Point3& o) { return *this = *this + o; }
  constexpr Point3& operator-=(const Point3& o) { return *this = *this - o; }
  constexpr Point3& operator*=(float s) { return *this = *this * s; }
  constexpr Point3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Point3&) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float LengthSquared() const { return x * x + y * y + z * z; }
  // The index (0 x, 1 y, 2 z) of the largest component; a tie goes to the lower index.
  constexpr int MaxComponent() const { return x >= y ? (x >= z ? 0 : 2) : (y >= z ? 1 : 2); }
  // The unit vector; a zero vector stays zero.
  Point3 Normalize() const {
    float len = Length();
    return len > 0.0f ? *this / len : Point3();
  }

  static constexpr Point3 Origin() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Point3 XAxis() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Point3 YAxis() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Point3 ZAxis() { return {0.0f, 0.0f, 1.0f}; }
};

constexpr Point3 operator*(float s, const Point3& p) { return p * s; }
inline float Length(const Point3& p) { return p.Length(); }
inline Point3 Normalize(const Point3& p) { return p.Normalize(); }
constexpr Point3 CrossProd(const Point3& a, const Point3& b) { return a ^ b; }
constexpr float DotProd(const Point3& a, const Point3& b) { return a % b; }
