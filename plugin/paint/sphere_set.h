#pragma once
// The collision approximation of one paint source: up to 2000 spheres in the source's object
// space, made from its surface samples, shrunk toward the core by the slot's Collision Rate.
// A set without spheres (count 0) collides with nothing.
#include <cstdint>

#include "host/point3.h"
#include "scatter/scatter_source_entry.h"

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

// Rebuilds the set from a source's kSurfaceSampleCount surface samples.
void BuildSphereSet(SphereSet& set, const SurfaceSample* samples);

}  // namespace verrandor
