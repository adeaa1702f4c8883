// A paint object filled from a scatter object's computed instances.
#include <memory>
#include <new>

#include "engine/verrandor_params.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "plugin/plugin_log.h"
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

}  // namespace

// The source table and probabilities are copied entry for entry (empty entries too), every
// Collision Rate is 100 and the scatter object's surface becomes the first surface. Each
// surviving instance whose node is in the table becomes a painted instance of its first entry,
// its transform without that source's offset.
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

  const int32_t count = scatter.renderInstanceCount;
  int32_t survivors = 0;
  for (int32_t k = 0; k < count; ++k) survivors += removed == nullptr || removed[k] == 0;
  std::unique_ptr<PaintedInstance[]> converted(new (std::nothrow) PaintedInstance[static_cast<size_t>(survivors)]);
  if (converted == nullptr) {
    LogError(kErrorOutOfMemory);
  } else {
    int32_t added = 0;
    for (int32_t k = 0; k < count; ++k) {
      if (removed != nullptr && removed[k] != 0) continue;
      const ScatterProxy& record = scatter.renderInstances[k];
      const int j = EntryOfNode(nodes, record.node);
      if (j < 0) continue;
      PaintedInstance& instance = converted[added++];
      instance.tm = Inverse(scatter.sourceEntries[j].offsetTm) * record.tm;
      instance.sourceIndex = j;
      instance.reserved[0] = instance.reserved[1] = instance.reserved[2] = 1.0f;
      instance.random = record.seed;
    }
    SetInstances(std::move(converted), added);
  }
  Interval valid = FOREVER;
  RebuildSourceSlots(0, valid);
}

}  // namespace verrandor
