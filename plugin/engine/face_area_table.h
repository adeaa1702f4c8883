#pragma once
// Cumulative face areas of a triangle mesh, to pick a face with probability proportional to
// its area: a uniform draw times `total` is looked up by bisection.
#include <cstdint>
#include <memory>

#include "engine/record_array.h"
#include "host/mesh.h"

namespace verrandor {

// One bucket of a face table's guide: a face and the range of targets for which it is the
// answer, faceStart (exclusive) to faceEnd. Without initialisers: the table's build writes
// every entry once.
struct FaceGuideEntry {
  double faceStart;  // cumulative[face], minus infinity for face 0
  double faceEnd;    // cumulative[face + 1]
  int32_t face;
};

struct FaceAreaTable {
  // The sum of all face terms; a face's term is twice its area.
  double total = 0.0;
  int32_t faceCount = 0;
  // faceCount + 1 entries: entry 0 is 0, entry i + 1 the sum of the terms of faces 0..i.
  // Null in an empty table.
  RecordArray<double> cumulative;

  // A guide to the bisection's answer: the targets from 0 to total fall into faceCount equal
  // buckets, and guide[b] holds the face the bisection finds for the middle of bucket b, with
  // its range. A lookup whose target lies in that range is answered by the entry alone, one
  // read; for meshes of faces of similar size that is nearly every one, and the others step
  // from that face to their answer. Null for fewer than two faces, and in a table built without
  // it: lookups then bisect.
  RecordArray<FaceGuideEntry> guide;
  double bucketsPerUnit = 0.0;  // faceCount / total
};

// Whether a table's build makes its guide, which costs as much memory as three sums per face:
// a computation of far fewer lookups than faces does without it.
enum class FaceGuide { kBuild, kSkip };

// Fills the table from the mesh's faces in face order, releasing any array it held before.
// False when the arrays cannot be allocated; the table is then empty. The face terms and the
// guide are made on up to `workers` threads of the engine's pool, the sums in face order on
// the calling thread: the table is the same, bit for bit, for any number of workers.
bool BuildFaceAreaTable(FaceAreaTable& table, const Mesh& mesh, int workers = 1,
                        FaceGuide guide = FaceGuide::kBuild);

// Adds the guide to a table built without it (nothing for one that has it, or fewer than two
// faces), on up to `workers` threads. False, with the table as it was, when memory runs out.
bool BuildFaceGuide(FaceAreaTable& table, int workers = 1);

// Releases the arrays: the table becomes empty (no array, no faces, total 0).
void FreeFaceAreaTable(FaceAreaTable& table);

// The guide's bucket of a target (a target that is not a number: bucket 0). For a table of
// two or more faces.
inline int GuideBucket(const FaceAreaTable& table, double target) {
  const double bucket = target * table.bucketsPerUnit;
  const int n = table.faceCount;
  return bucket > 0.0 ? (bucket < n ? static_cast<int>(bucket) : n - 1) : 0;
}

// The face for a target in [0, total], as the bisection finds it: lo = 0, hi = faceCount;
// while hi - lo > 1, mid = (lo + hi) / 2 and lo = mid when target > cumulative[mid], else
// hi = mid; the face is lo. That is the lowest face whose cumulative end is not below the
// target (a target equal to a cumulative value picks the face below it). Faces without area
// are never picked, except face 0 for a target of 0. A table of one face answers 0 without a
// comparison.
//
// Since cumulative is non-decreasing, the answer is the one face f with target >
// cumulative[f] (or f = 0) and not target > cumulative[f + 1] (or f + 1 = faceCount): a target
// in the range of the guide's face has that face for its answer, and a walk from any start
// finds the same face.
inline int LookupFace(const FaceAreaTable& table, double target) {
  const int n = table.faceCount;
  if (n < 2) return 0;
  if (table.guide == nullptr) {
    int lo = 0, hi = n;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (target > table.cumulative[mid])
        lo = mid;
      else
        hi = mid;
    }
    return lo;
  }
  const FaceGuideEntry& entry = table.guide[GuideBucket(table, target)];
  if (target > entry.faceStart && !(target > entry.faceEnd)) return entry.face;
  const double* cumulative = table.cumulative.get();
  int face = entry.face;
  while (face > 0 && !(target > cumulative[face])) --face;
  while (face + 1 < n && target > cumulative[face + 1]) ++face;
  return face;
}

}  // namespace verrandor
