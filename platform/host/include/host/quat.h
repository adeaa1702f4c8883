#pragma once
// A rotation as a unit quaternion: (x, y, z) is the axis times sin(angle / 2), w is cos(angle / 2).
// Rotations are right-handed about their axis, as RotateZMatrix and its kin.
#include "host/matrix3.h"
#include "host/point3.h"

class Quat {
 public:
  // No rotation.
  constexpr Quat() = default;
  constexpr Quat(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  // The rotation matrix (no translation) of the quaternion, made unit first; a zero
  // quaternion gives the identity.
  void MakeMatrix(Matrix3& mat) const;

  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// The rotation by angle (radians) about the axis (made unit; a zero axis gives no rotation).
Quat QFromAngAxis(float angle, const Point3& axis);
// The rotation about X by ax, then about Y by ay, then about Z by az (radians).
Quat EulerToQuat(float ax, float ay, float az);
// a then b.
Quat operator*(const Quat& a, const Quat& b);
