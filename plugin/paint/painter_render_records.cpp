// The painted instances as the renderers get them: ScatterProxy records after those of the
// scatter objects.
#include "engine/dropped_instances.h"
#include "handoff/render_list.h"
#include "paint/painted_render_records.h"
#include "paint/verrandor_painter.h"
#include "plugin/class_ids.h"

namespace verrandor {

namespace {
bool Renders(const PaintedInstance& instance, const PainterSourceSlot* slot) {
  return slot != nullptr && slot->node != nullptr && !instance.hidden;
}

VerrandorPainter* AsPainter(VerrandorBaseObject* object) {
  return object->ClassID() == VERRANDOR_PAINTER_CLASS_ID ? static_cast<VerrandorPainter*>(object) : nullptr;
}
}  // namespace

int VerrandorPainter::CountRenderableInstances() const {
  int count = 0;
  for (int32_t i = 0; i < instanceCount; ++i) count += Renders(instances[i], SlotOf(instances[i]));
  return count;
}

// Selection plays no part; the seed is the instance's place in the array, so hidden instances
// and those left out leave gaps in the seeds.
void VerrandorPainter::AppendScatterProxies(std::span<ScatterProxy> records, int& counter) {
  ReadAnimSettings();
  int32_t dropped = 0;
  for (int32_t i = 0; i < instanceCount; ++i) {
    const PaintedInstance& instance = instances[i];
    const PainterSourceSlot* slot = SlotOf(instance);
    if (!Renders(instance, slot)) continue;
    if (counter < 0 || static_cast<size_t>(counter) >= records.size()) break;
    ScatterProxy record;
    record.tm = slot->offsetTm * instance.tm;
    record.node = slot->node;
    record.object = slot->object;
    record.seed = i;
    record.animSample = 0;
    record.instanceColor[0] = record.instanceColor[1] = record.instanceColor[2] = 0.5f;
    record.anim = &animSettings;
    // A source's scale times the instance's can overflow what a float holds.
    if (!IsFiniteRecord(record)) {
      ++dropped;
      continue;
    }
    // The array may be raw storage: the record goes in whole.
    records[static_cast<size_t>(counter)] = record;
    ++counter;
  }
  ReportDroppedInstances(dropped);
}

int CountPaintedRenderRecords() {
  int count = 0;
  for (VerrandorBaseObject* object = renderListHead; object; object = object->nextRendered)
    if (VerrandorPainter* painter = AsPainter(object)) count += painter->CountRenderableInstances();
  return count;
}

void AppendPaintedRenderRecords(std::span<ScatterProxy> records, int& count) {
  for (VerrandorBaseObject* object = renderListHead; object; object = object->nextRendered)
    if (VerrandorPainter* painter = AsPainter(object)) painter->AppendScatterProxies(records, count);
}

}  // namespace verrandor
