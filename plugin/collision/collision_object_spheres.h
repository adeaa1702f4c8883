#pragma once
// The spheres of the collision objects in the scene: one per node that instances a live
// collision object. Builders of a collision set count them to size their item array, then
// fill them after their instance spheres.
#include <cstdint>

#include "host/interval.h"

namespace verrandor {

struct CollisionItem;

// The number of collision-object spheres: over the list of live collision objects, the
// dependents of each that are scene nodes.
int32_t CountCollisionSpheres();

// Fills the items that out[0], out[1] ... point to with the spheres of every live collision
// object at time t, object after object down the list, and answers how many it filled: the
// count CountCollisionSpheres gave, the scene unchanged. It fills at most `room` items: an
// object whose spheres would not all fit, and every object after it, adds none.
int32_t AddCollisionObjectSpheres(CollisionItem** out, int32_t room, TimeValue t);

}  // namespace verrandor
