#pragma once
// The surface samples of a source object for the Points preview: 100000 points spread over
// the object's mesh by area, from a generator seeded 123456, so every source shows the same
// points every time the host runs.
#include "engine/scatter_source_entry.h"
#include "host/interval.h"

namespace verrandor {

// Fills the entry's sample table from its object converted to a triangle mesh at t and sets
// its totalArea and boxCentre. False when the entry has no object or table, or the object
// cannot become a mesh with faces, or memory runs out (error 6 logged); the samples are then
// left as they were.
bool BuildSurfaceSamples(ScatterSourceEntry& entry, TimeValue t);

}  // namespace verrandor
