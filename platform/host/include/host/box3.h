#pragma once
// An axis-aligned box with an explicit empty state. Adding an empty box changes nothing.
// Corner index: bit 0 = max x, bit 1 = max y, bit 2 = max z.
#include <algorithm>
#include <limits>

#include "host/matrix3.h"
#include "host/point3.h"

class Box3 {
 public:
  Point3 pmin, pmax;

  Box3() { Init(); }
  Box3(const Point3& a, const Point3& b) : pmin(a), pmax(b) {}

  void Init() {
    constexpr float big = std::numeric_limits<float>::max();
    pmin = Point3(big, big, big);
    pmax = Point3(-big, -big, -big);
  }
  bool IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }

  Point3 Min() const { return pmin; }
  Point3 Max() const { return pmax; }
  Point3 Center() const { return (pmin + pmax) * 0.5f; }
  Point3 Width() const { return IsEmpty() ? Point3() : pmax - pmin; }
  Point3 operator[](int corner) const {
    return Point3(corner & 1 ? pmax.x : pmin.x, corner & 2 ? pmax.y : pmin.y,
                  corner & 4 ? pmax.z : pmin.z);
  }

  Box3& operator+=(const Point3& p) {
    pmin = Point3(std::min(pmin.x, p.x), std::min(pmin.y, p.y), std::min(pmin.z, p.z));
    pmax = Point3(std::max(pmax.x, p.x), std::max(pmax.y, p.y), std::max(pmax.z, p.z));
    return *this;
  }
  Box3& operator+=(const Box3& b) {
    if (b.IsEmpty()) return *this;
    *this += b.pmin;
    return *this += b.pmax;
  }
  // The box around the eight corners transformed by m; an empty box stays empty.
  Box3 operator*(const Matrix3& m) const {
    Box3 r;
    if (IsEmpty()) return r;
    for (int i = 0; i < 8; ++i) r += (*this)[i] * m;
    return r;
  }
  bool Contains(const Point3& p) const {
    return !IsEmpty() && p.x >= pmin.x && p.x <= pmax.x && p.y >= pmin.y && p.y <= pmax.y &&
           p.z >= pmin.z && p.z <= pmax.z;
  }
  // The cube of edge `side` centred on p.
  void MakeCube(const Point3& p, float side) {
    const Point3 half(side * 0.5f, side * 0.5f, side * 0.5f);
    pmin = p - half;
    pmax = p + half;
  }
  // Grows every side by d (no effect on an empty box).
  void EnlargeBy(float d) {
    if (IsEmpty()) return;
    pmin -= Point3(d, d, d);
    pmax += Point3(d, d, d);
  }
};

static_assert(sizeof(Box3) == 24);
