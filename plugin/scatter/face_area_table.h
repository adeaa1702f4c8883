#pragma once
// Cumulative face areas of a triangle mesh, to pick a face with probability proportional to
// its area: a uniform draw times `total` is looked up by bisection.
#include <cstdint>
#include <memory>

#include "host/mesh.h"

namespace verrandor {

struct FaceAreaTable {
  // The sum of all face terms; a face's term is twice its area.
  double total = 0.0;
  int32_t faceCount = 0;
  // faceCount + 1 entries: entry 0 is 0, entry i + 1 the sum of the terms of faces 0..i.
  // Null in an empty table.
  std::unique_ptr<double[]> cumulative;
};

// Fills the table from the mesh's faces in face order, releasing any array it held before.
// False when the array cannot be allocated; the table is then empty.
bool BuildFaceAreaTable(FaceAreaTable& table, const Mesh& mesh);

// Releases the array: the table becomes empty (no array, no faces, total 0).
void FreeFaceAreaTable(FaceAreaTable& table);

// The face for a target in [0, total]: the lowest face whose cumulative end is not below the
// target (a target equal to a cumulative value picks the face below it). Faces without area
// are never picked, except face 0 for a target of 0. A table of one face answers 0 without a
// comparison.
inline int LookupFace(const FaceAreaTable& table, double target) {
  int lo = 0, hi = table.faceCount;
  if (hi >= 2) {
    do {
      const int mid = (lo + hi) / 2;
      if (target > table.cumulative[mid])
        lo = mid;
      else
        hi = mid;
    } while (hi - lo > 1);
  }
  return lo;
}

}  // namespace verrandor
