#pragma once
// A 4x3 affine transform: rows X, Y, Z (the axes) and the translation, plus a flags word.
// Exactly 52 bytes and trivially copyable: records embed it and save it raw.
//
// Points are row vectors: p' = p * M. In A * B the transform A acts first.
#include <type_traits>

#include "host/point3.h"

class Matrix3 {
 public:
  // Identity.
  constexpr Matrix3() : rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, flags(0) {}
  constexpr Matrix3(const Point3& x, const Point3& y, const Point3& z, const Point3& translation)
      : rows{x, y, z, translation}, flags(0) {}

  constexpr void IdentityMatrix() { *this = Matrix3(); }
  constexpr bool IsIdentity() const {
    return rows[0] == Point3(1, 0, 0) && rows[1] == Point3(0, 1, 0) &&
           rows[2] == Point3(0, 0, 1) && rows[3] == Point3(0, 0, 0);
  }

  constexpr Point3 GetRow(int i) const { return rows[i]; }
  constexpr void SetRow(int i, const Point3& row) { rows[i] = row; }
  constexpr Point3 GetTrans() const { return rows[3]; }
  constexpr void SetTrans(const Point3& t) { rows[3] = t; }
  constexpr void NoTrans() { rows[3] = Point3(); }
  constexpr Point3& operator[](int i) { return rows[i]; }
  constexpr const Point3& operator[](int i) const { return rows[i]; }

  constexpr int GetFlags() const { return flags; }
  constexpr void SetFlags(int f) { flags = f; }

  // p * M with translation.
  constexpr Point3 PointTransform(const Point3& p) const {
    return rows[0] * p.x + rows[1] * p.y + rows[2] * p.z + rows[3];
  }
  // p * M without translation.
  constexpr Point3 VectorTransform(const Point3& v) const {
    return rows[0] * v.x + rows[1] * v.y + rows[2] * v.z;
  }

  // The product A * B: A acts first, then B.
  constexpr Matrix3 operator*(const Matrix3& b) const {
    return Matrix3(b.VectorTransform(rows[0]), b.VectorTransform(rows[1]),
                   b.VectorTransform(rows[2]), b.PointTransform(rows[3]));
  }
  constexpr Matrix3& operator*=(const Matrix3& b) { return *this = *this * b; }
  constexpr bool operator==(const Matrix3& o) const {
    return rows[0] == o.rows[0] && rows[1] == o.rows[1] && rows[2] == o.rows[2] &&
           rows[3] == o.rows[3];
  }

  // Appends a translation / scale / rotation about an axis (acting after this transform).
  void Translate(const Point3& t) { rows[3] += t; }
  void Scale(const Point3& s);
  void RotateX(float angle);
  void RotateY(float angle);
  void RotateZ(float angle);
  // Prepends: the given transform acts before this one.
  void PreTranslate(const Point3& t) { rows[3] += VectorTransform(t); }
  void PreScale(const Point3& s);
  // Takes the scale out: every axis row becomes the unit vector of its direction (a zero row
  // stays zero); the translation stays.
  void NoScale() {
    for (int i = 0; i < 3; ++i) rows[i] = rows[i].Normalize();
  }

  float Determinant() const;

 private:
  Point3 rows[4];
  int flags;
};

static_assert(sizeof(Matrix3) == 52, "Matrix3 is four rows of three floats and a flags word");
static_assert(std::is_trivially_copyable_v<Matrix3>);

constexpr Point3 operator*(const Point3& p, const Matrix3& m) { return m.PointTransform(p); }
constexpr Point3 VectorTransform(const Matrix3& m, const Point3& v) { return m.VectorTransform(v); }

// The inverse of an affine transform; a singular matrix gives the identity.
Matrix3 Inverse(const Matrix3& m);
// Host side: every element is a finite number (transforms read from files are checked).
bool IsFinite(const Matrix3& m);

Matrix3 TransMatrix(const Point3& t);
Matrix3 ScaleMatrix(const Point3& s);
// Rotations by an angle in radians, right-handed about the axis.
Matrix3 RotateXMatrix(float angle);
Matrix3 RotateYMatrix(float angle);
Matrix3 RotateZMatrix(float angle);
