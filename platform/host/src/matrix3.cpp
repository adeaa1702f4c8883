/*
 * Builds and combines affine transforms of three axis rows and a translation row. Points are row
 * vectors, so in a product the left matrix acts first.
 */
#include "host/matrix3.h"

#include <cmath>

Matrix3 TransMatrix(const Point3& t) {
  Matrix3 m;
  m.SetTrans(t);
  return m;
}

Matrix3 ScaleMatrix(const Point3& s) {
  return Matrix3(Point3(s.x, 0, 0), Point3(0, s.y, 0), Point3(0, 0, s.z), Point3());
}

Matrix3 RotateXMatrix(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return Matrix3(Point3(1, 0, 0), Point3(0, c, s), Point3(0, -s, c), Point3());
}

// At a quarter turn row 2 becomes (1, 0, 0), so +Z turns to +X.
Matrix3 RotateYMatrix(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return Matrix3(Point3(c, 0, -s), Point3(0, 1, 0), Point3(s, 0, c), Point3());
}

Matrix3 RotateZMatrix(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return Matrix3(Point3(c, s, 0), Point3(-s, c, 0), Point3(0, 0, 1), Point3());
}

// These multiply on the right, so the existing translation is transformed too: scaling by 2 moves
// a translation of (4, 0, 0) to (8, 0, 0). PreScale multiplies on the left and leaves it at 4.
void Matrix3::Scale(const Point3& s) { *this = *this * ScaleMatrix(s); }
void Matrix3::RotateX(float angle) { *this = *this * RotateXMatrix(angle); }
void Matrix3::RotateY(float angle) { *this = *this * RotateYMatrix(angle); }
void Matrix3::RotateZ(float angle) { *this = *this * RotateZMatrix(angle); }
void Matrix3::PreScale(const Point3& s) { *this = ScaleMatrix(s) * *this; }

float Matrix3::Determinant() const {
  const Point3 &a = rows[0], &b = rows[1], &c = rows[2];
  return a % (b ^ c);
}

bool IsFinite(const Matrix3& m) {
  for (int i = 0; i < 4; ++i)
    for (int axis = 0; axis < 3; ++axis)
      if (!std::isfinite(m.GetRow(i)[axis])) return false;
  return true;
}

Matrix3 Inverse(const Matrix3& m) {
  float det = m.Determinant();
  // A singular or non-finite matrix yields a default Matrix3 with no error signal.
  if (det == 0.0f || !std::isfinite(det)) return Matrix3();
  const Point3 a = m.GetRow(0), b = m.GetRow(1), c = m.GetRow(2);
  // For rows a, b, c the inverse has the columns b^c, c^a, a^b over the determinant.
  const Point3 bc = b ^ c, ca = c ^ a, ab = a ^ b;
  float inv = 1.0f / det;
  Matrix3 r(Point3(bc.x, ca.x, ab.x) * inv, Point3(bc.y, ca.y, ab.y) * inv,
            Point3(bc.z, ca.z, ab.z) * inv, Point3());
  // Undoes the translation after the axes are inverted: scale 2 with translation 4 gives scale 0.5
  // with translation -2.
  r.SetTrans(-r.VectorTransform(m.GetTrans()));
  return r;
}
