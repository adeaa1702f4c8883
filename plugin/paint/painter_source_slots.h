#pragma once
// The surface samples of a paint source.
#include "host/interval.h"
#include "paint/painter_source_slot.h"

class Object;

namespace verrandor {

// Fills the slot's sample table from the object converted to a mesh at t: 100000 points by
// area, from a generator seeded 123456; sets totalArea and boxCentre (the centre of the slot's
// box). Answers 1 when the samples were made. Otherwise (no object or table, no mesh, no faces,
// no memory) every sample is at the origin with material 0 and totalArea is 0. A converted copy
// of the object is deleted on every path.
int SampleSourceSurface(Object* object, PainterSourceSlot& slot, TimeValue t);

}  // namespace verrandor
