// A paint object filled from a scatter object's computed instances.
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "engine/dropped_instances.h"
#include "engine/verrandor_params.h"
#include "host/matrix3.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {

// The first entry of the node list that holds the node, or -1.
int EntryOfNode(INode* const (&nodes)[kMaxSourceObjects], const INode* node) {
  if (node == nullptr) return -1;
  for (int j = 0; j < kMaxSourceObjects; ++j)
    if (nodes[j] == node) return j;
  return -1;
}

// A painted instance is smaller than a render record and needs no stricter alignment, so the
// instance made of record k fits where records 0 .. k lay: each is written after its record was
// read, and never reaches the records still to be read.
static_assert(sizeof(PaintedInstance) <= sizeof(ScatterProxy));
static_assert(alignof(PaintedInstance) <= alignof(ScatterProxy));

// Turns the scatter object's render set into painted instances in the set's own storage, which
// it takes over; answers the instances (null when none) and their number in `added`.
PaintedInstanceArray ConvertRecordsInPlace(Verrandor& scatter, INode* const (&nodes)[kMaxSourceObjects],
                                           const int32_t* removed, int32_t& added) {
  const int32_t count = scatter.renderInstances != nullptr ? scatter.renderInstanceCount : 0;
  const RawRecordsFree freeStorage = scatter.renderInstances.get_deleter();
  auto* storage = reinterpret_cast<std::byte*>(scatter.renderInstances.release());
  scatter.renderInstanceCount = scatter.renderInstanceCapacity = 0;
  added = 0;
  int32_t dropped = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (removed != nullptr && removed[k] != 0) continue;
    ScatterProxy record;
    std::memcpy(&record, storage + sizeof(ScatterProxy) * static_cast<size_t>(k), sizeof record);
    const int j = EntryOfNode(nodes, record.node);
    if (j < 0) continue;
    PaintedInstance instance;
    instance.tm = Inverse(scatter.sourceEntries[j].offsetTm) * record.tm;
    instance.sourceIndex = j;
    instance.reserved[0] = instance.reserved[1] = instance.reserved[2] = 1.0f;
    instance.random = record.seed;
    // Taking the source's offset out can overflow where the offset is nearly singular.
    if (!IsFinite(instance.tm)) {
      ++dropped;
      continue;
    }
    std::construct_at(reinterpret_cast<PaintedInstance*>(storage + sizeof(PaintedInstance) * static_cast<size_t>(added)),
                      instance);
    ++added;
  }
  ReportDroppedInstances(dropped);
  if (added == 0) {
    freeStorage(storage);
    return nullptr;
  }
  return PaintedInstanceArray(std::launder(reinterpret_cast<PaintedInstance*>(storage)), PaintedInstancesFree(freeStorage));
}

}  // namespace

// The source table and probabilities are copied entry for entry (empty entries too), every
// Collision Rate is 100 and the scatter object's surface becomes the first surface. Each
// surviving instance whose node is in the table becomes a painted instance of its first entry,
// its transform without that source's offset; one whose transform so is not finite is left out
// and counted, as the scatter objects' instances are.
void VerrandorPainter::ConvertFromScatter(Verrandor& scatter, const int32_t* removed) {
  SetInstances(nullptr, 0);
  if (pblock == nullptr || scatter.pblock == nullptr) return;
  INode* nodes[kMaxSourceObjects];
  for (int i = 0; i < kMaxSourceObjects; ++i) {
    nodes[i] = scatter.pblock->GetINode(kScatterObjectsNodeList, 0, i);
    pblock->SetValue(kPainterObjects, 0, nodes[i], i);
    pblock->SetValue(kPainterObjectPercent, 0, scatter.pblock->GetFloat(kScatterObjectPercent, 0, i), i);
    pblock->SetValue(kPainterCollisionRate, 0, 100.0f, i);
  }
  pblock->SetValue(kPainterSurfaces, 0, scatter.pblock->GetINode(kNodeMesh, 0), 0);

  int32_t added = 0;
  PaintedInstanceArray converted = ConvertRecordsInPlace(scatter, nodes, removed, added);
  SetInstances(std::move(converted), added);
  Interval valid = FOREVER;
  RebuildSourceSlots(0, valid);
}

}  // namespace verrandor
