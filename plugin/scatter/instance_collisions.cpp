#include "scatter/instance_collisions.h"

#include "scatter/collision_set.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_params.h"

namespace verrandor {

namespace {
const ScatterSourceEntry* EntryOfNode(const Verrandor& scatter, const INode* node) {
  if (node == nullptr) return nullptr;
  for (const ScatterSourceEntry& entry : scatter.sourceEntries)
    if (entry.node == node) return &entry;
  return nullptr;
}
}  // namespace

CollisionSwitches::CollisionSwitches(Verrandor& scatter) {
  if (scatter.pblock == nullptr) return;
  generate = scatter.pblock->GetInt(kGenerateCollisions, 0);
  receive = scatter.pblock->GetInt(kReceiveCollisions, 0);
  penetration = scatter.pblock->GetFloat(kCollisionPenetration, 0);
}

int32_t AddInstanceSpheres(CollisionItem** items, const Verrandor& scatter, const ScatterProxy* records, int32_t count,
                           const CollisionSwitches& switches, int32_t* removed) {
  if (!switches.TakesPart()) return 0;
  int32_t filled = 0;
  for (int32_t k = 0; k < count; ++k) {
    const ScatterSourceEntry* entry = EntryOfNode(scatter, records[k].node);
    if (entry == nullptr) continue;
    SetInstanceSphere(*items[filled++], records[k].tm, entry->collisionCentre, entry->collisionRadius,
                      switches.penetration, switches.generate != 0, switches.receive ? &removed[k] : nullptr);
  }
  return filled;
}

}  // namespace verrandor
