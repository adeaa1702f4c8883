// "Collapse to Single Mesh" of a paint object: one new node holding one mesh with a copy of its
// source's mesh for every painted instance (hidden ones too), in world space.
#include <memory>
#include <new>

#include "host/inode.h"
#include "host/interface.h"
#include "paint/verrandor_painter.h"
#include "plugin/plugin_log.h"
#include "scatter/single_mesh_collapse.h"

namespace verrandor {

namespace {

// Every slot with a node takes part with its instances in array order; an instance whose
// source index names no slot has no copy.
void GatherSources(const VerrandorPainter& painter, CollapseSources& sources) {
  for (int i = 0; i < kPainterSlotCount; ++i) {
    const PainterSourceSlot& slot = painter.sourceSlots[i];
    if (slot.node == nullptr) continue;
    sources[i].object = slot.object;
    sources[i].material = slot.node->GetMtl();
  }
  for (int32_t k = 0; k < painter.instanceCount; ++k) {
    const PaintedInstance& instance = painter.instances[k];
    const PainterSourceSlot* slot = painter.SlotOf(instance);
    if (slot != nullptr && slot->node != nullptr)
      sources[instance.sourceIndex].copies.push_back(slot->offsetTm * instance.tm);
  }
}

}  // namespace

// The painter itself is left as it is; no undo step is recorded. Running out of memory ends
// the collapse with nothing made.
void VerrandorPainter::CollapseToMesh() {
  try {
    const TimeValue t = GetCOREInterface()->GetTime();
    Interval valid = FOREVER;
    RebuildSourceSlots(t, valid);
    auto sources = std::make_unique<CollapseSources>();
    GatherSources(*this, *sources);
    CollapseIntoOneNode(*sources, t);
  } catch (const std::bad_alloc&) {
    LogError(kErrorOutOfMemory);
  }
}

}  // namespace verrandor
