/*
 * Builds rotations for row vectors from quaternions, from an angle and axis, and from Euler
 * angles.
 */
#include "host/quat.h"

#include <cmath>

void Quat::MakeMatrix(Matrix3& mat) const {
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  // The negated test also catches a NaN length, which a comparison with zero would let through.
  if (!(length > 0.0f)) {
    mat = Matrix3();
    return;
  }
  const float qx = x / length, qy = y / length, qz = z / length, qw = w / length;
  // Rows are the images of the axes (points are row vectors).
  mat = Matrix3(Point3(1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy + qz * qw), 2 * (qx * qz - qy * qw)),
                Point3(2 * (qx * qy - qz * qw), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz + qx * qw)),
                Point3(2 * (qx * qz + qy * qw), 2 * (qy * qz - qx * qw), 1 - 2 * (qx * qx + qy * qy)), Point3());
}

Quat QFromAngAxis(float angle, const Point3& axis) {
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(length > 0.0f)) return Quat();
  // Dividing by the length lets the axis have any size: a half turn about (0, 0, 2) gives s = 0.5
  // and z = 1.
  const float s = std::sin(angle / 2) / length;
  return Quat(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

Quat operator*(const Quat& a, const Quat& b) {
  // Hamilton product b a: a acts first.
  return Quat(b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
              b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z);
}

// Turns about X first, then Y, then Z, because the left factor acts first. Angles are in radians.
Quat EulerToQuat(float ax, float ay, float az) {
  return QFromAngAxis(ax, Point3(1, 0, 0)) * QFromAngAxis(ay, Point3(0, 1, 0)) * QFromAngAxis(az, Point3(0, 0, 1));
}
