/*
 * Turns computed instances into collision spheres and settles which render instances go. A
 * record's node leads to its source entry, whose sphere the record's transform carries into the
 * set. The collision objects' spheres follow, and the outcome comes back through pointers into the
 * caller's removed array.
 */
#include "scatter/instance_collisions.h"

#include "collision/collision_object_spheres.h"
#include "engine/collision_set.h"
#include "engine/verrandor_params.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {
const ScatterSourceEntry* EntryOfNode(const Verrandor& scatter, const INode* node) {
  if (node == nullptr) return nullptr;
  for (const ScatterSourceEntry& entry : scatter.sourceEntries)
    if (entry.node == node) return &entry;
  return nullptr;
}
}  // namespace

CollisionSwitches::CollisionSwitches(Verrandor& scatter, TimeValue t) {
  // Without a parameter block the switches stay 0, so the object takes no part.
  if (scatter.pblock == nullptr) return;
  generate = scatter.pblock->GetInt(kGenerateCollisions, t);
  receive = scatter.pblock->GetInt(kReceiveCollisions, t);
  penetration = scatter.pblock->GetFloat(kCollisionPenetration, t);
}

int32_t AddInstanceSpheres(CollisionItem** items, const Verrandor& scatter, const ScatterProxy* records, int32_t count,
                           const CollisionSwitches& switches, int32_t* removed) {
  if (!switches.TakesPart()) return 0;
  int32_t filled = 0;
  for (int32_t k = 0; k < count; ++k) {
    const ScatterSourceEntry* entry = EntryOfNode(scatter, records[k].node);
    if (entry == nullptr) continue;
    // Items are packed, but flags keep the record's index: if record 0 has no entry, record 1
    // fills items[0] and flags removed[1].
    SetInstanceSphere(*items[filled++], records[k].tm, entry->collisionCentre, entry->collisionRadius,
                      switches.penetration, switches.generate != 0, switches.receive ? &removed[k] : nullptr);
  }
  return filled;
}

bool ResolveRenderInstanceCollisions(Verrandor& scatter, const CollisionSwitches& switches, TimeValue t,
                                     int32_t* removed) {
  if (!switches.receive) return true;
  const int32_t count = scatter.renderInstanceCount;
  CollisionSet set;
  const int32_t objectSpheres = CountCollisionSpheres();
  // Room for every record; those without an entry leave slots over, so itemCount is set to the
  // filled ones below.
  if (!set.Allocate(count + objectSpheres)) return false;
  int32_t filled = AddInstanceSpheres(set.items, scatter, scatter.renderInstances.get(), count, switches, removed);
  filled += AddCollisionObjectSpheres(set.items + filled, objectSpheres, t);
  set.itemCount = filled;
  set.Resolve();
  return true;
}

}  // namespace verrandor
