// Operations on the painted instances that the rollouts and the sub-object level run.
#include "host/hold.h"
#include "paint/object_modifier.h"
#include "paint/verrandor_painter.h"

namespace verrandor {

void VerrandorPainter::AnnounceInstanceChange() {
  NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  if (IObjParam* ip = PainterEditingInterface()) ip->RedrawViews(ip->GetTime(), REDRAW_NORMAL);
}

// With rows selected, exactly the instances of their sources become selected; with none,
// every instance.
void VerrandorPainter::SelectByList(const ListSelection& list) {
  bool allowed[kPainterSlotCount] = {};
  for (int entry : list.selectedEntries)
    if (IsSourceIndex(entry)) allowed[entry] = true;
  const bool anySelected = !list.selectedEntries.empty();
  for (int32_t i = 0; i < instanceCount; ++i) {
    PaintedInstance& instance = instances[i];
    instance.selected = !anySelected || (IsSourceIndex(instance.sourceIndex) && allowed[instance.sourceIndex]);
  }
  AnnounceInstanceChange();
}

void VerrandorPainter::HideInstances(int flag) {
  const uint8_t selection = flag != 0 ? 1 : 0;
  for (int32_t i = 0; i < instanceCount; ++i)
    if (instances[i].selected == selection) instances[i].hidden = 1;
  AnnounceInstanceChange();
}

void VerrandorPainter::UnhideAllInstances() {
  for (int32_t i = 0; i < instanceCount; ++i) instances[i].hidden = 0;
  AnnounceInstanceChange();
}

void VerrandorPainter::DeleteSelectedInstances() {
  if (pendingModifier != nullptr) return;
  auto* record = new DeleteModifier(this);
  record->Apply();
  if (!record->Applied()) {
    delete record;
    return;
  }
  theHold.Begin();
  theHold.Put(record);
  theHold.Accept(_M("Delete"));
  AnnounceInstanceChange();
}

void VerrandorPainter::TransformSelectedInstances(const Matrix3& transform) {
  if (pendingModifier == nullptr) return;
  pendingModifier->TransformPending(PainterEditingInterface(), transform);
  AnnounceInstanceChange();
}

}  // namespace verrandor
