#pragma once
// Refreshing the scatter object's 200 source entries from its source table, before every
// computation of its instances.
#include "engine/scatter_source_entry.h"
#include "host/box3.h"
#include "host/interval.h"

namespace verrandor {

class Verrandor;

// Refreshes every entry from the source table at time 0 (boxes, collision sphere, offset);
// with t other than 0 the entries' objects are those evaluated at t. Entries that lost their
// node free their samples.
void UpdateSourceEntries(Verrandor& object, TimeValue t);

// Fills the sample table of every entry with a node, making it when the entry has none (out
// of memory: error 6, and the entry goes without), unless the samples it holds were made from
// the same source as it is at t. A source without a usable surface gets samples at the origin
// with material id 0.
void UpdateSurfaceSamples(Verrandor& object, TimeValue t);

// The collision sphere and box of one entry from its object's deformation box and the
// Collision_Height and Collision_Radius percentages. An empty box (no geometry) gives a point
// box at the origin and a sphere of radius 0 there.
void SetEntryBox(ScatterSourceEntry& entry, const Box3& deformBox, float collisionHeight,
                 float collisionRadius);

}  // namespace verrandor
