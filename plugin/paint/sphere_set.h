#pragma once
// The collision approximation of one paint source: up to 2000 spheres in the source's object
// space, made from its surface samples, shrunk toward the core by the slot's Collision Rate.
// A set without spheres (count 0) collides with nothing.
#include <cstdint>

#include "engine/scatter_source_entry.h"
#include "host/matrix3.h"
#include "host/point3.h"

namespace verrandor {

struct SphereSetEntry {
  Point3 centre;
  float radius = 0.0f;
};

inline constexpr int kMaxSetSpheres = 2000;

struct SphereSet {
  SphereSetEntry spheres[kMaxSetSpheres];
  int32_t count = 0;
  float collisionRate = 100.0f;  // percent, set by the slot refresh before each build
  float voxelSize = 0.0f;        // edge of a voxel of the grid the set was made from
  float boundRadius = 0.0f;      // half the diagonal of that grid
  Point3 boundCentre;            // centre of the box of the samples
};

// Empties the set: no spheres, bound radius 0 at the origin. The Collision Rate stays.
void ClearSphereSet(SphereSet& set);

// Rebuilds the set from a source's kSurfaceSampleCount surface samples: a voxel grid of about
// a thousand cubic cells over the samples' box, its cells marked by the samples, closed inside
// and thinned by the Collision Rate, then covered by one sphere per 2 x 2 x 2 block of occupied
// cells where blocks fit and one per remaining cell. Samples that are not finite numbers are
// ignored. Samples all at one point (or no usable sample, or a box too large for float
// arithmetic) give no spheres, leaving the other fields as they were.
void BuildSphereSet(SphereSet& set, const SurfaceSample* samples);

// Whether two placed sets intersect: some sphere of a, moved by tmA and scaled by scaleA,
// overlaps some sphere of b placed likewise (strictly: touching spheres do not).
int SphereSetsOverlap(const SphereSet& a, const Matrix3& tmA, float scaleA, const SphereSet& b, const Matrix3& tmB,
                      float scaleB);

}  // namespace verrandor
