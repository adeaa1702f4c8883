#pragma once
// The spheres a scatter object's computed instances bring into a collision set: one per
// instance that takes part, from its source entry's collision sphere carried by its transform.
#include <cstdint>

#include "host/interval.h"
#include "proxy/scatter_proxy.h"

namespace verrandor {

class Verrandor;
struct CollisionItem;

// A scatter object's collision switches, read at time t.
struct CollisionSwitches {
  int generate = 0, receive = 0;
  float penetration = 0.0f;
  CollisionSwitches() = default;
  explicit CollisionSwitches(Verrandor& scatter, TimeValue t = 0);
  // An instance of an object with neither switch on takes no part.
  bool TakesPart() const { return generate || receive; }
};

// Fills items[0], items[1] ... with the spheres of the records (count of them) when the
// switches take part: for each record whose node is the node of one of the object's source
// entries (the first such entry), a sphere that generates when the object generates and, when
// it receives, flags removed[k] for record k. Answers how many items it filled.
int32_t AddInstanceSpheres(CollisionItem** items, const Verrandor& scatter, const ScatterProxy* records, int32_t count,
                           const CollisionSwitches& switches, int32_t* removed);

// Settles which of the object's render instances (its renderInstances) collisions remove,
// with the collision objects' spheres at t: removed[k] (0 on entry) becomes 1 for each. Only
// an object that receives collisions loses instances. False when memory ran out (logged).
bool ResolveRenderInstanceCollisions(Verrandor& scatter, const CollisionSwitches& switches, TimeValue t,
                                     int32_t* removed);

}  // namespace verrandor
