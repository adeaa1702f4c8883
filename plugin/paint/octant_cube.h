#pragma once
// The eight children of a cube in the paint tool's octrees: child k starts at the cube's lower
// corner moved by half an edge along x when bit 0 of k is set, y for bit 1, z for bit 2.
#include "host/box3.h"

namespace verrandor {

// half is half the cube's extents.
inline Box3 OctantCube(const Box3& cube, const Point3& half, int k) {
  const Point3 low = cube.pmin + Point3((k & 1) * half.x, ((k >> 1) & 1) * half.y, ((k >> 2) & 1) * half.z);
  return Box3(low, low + half);
}

}  // namespace verrandor
