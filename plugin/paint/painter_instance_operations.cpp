// Operations on the painted instances that the rollouts and the sub-object level run.
#include "host/hold.h"
#include "paint/object_modifier.h"
#include "paint/verrandor_painter.h"
#include "scatter/list_box.h"

namespace verrandor {

void VerrandorPainter::AnnounceInstanceChange() {
  NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  if (IObjParam* ip = PainterEditingInterface()) ip->RedrawViews(ip->GetTime(), REDRAW_NORMAL);
}

void VerrandorPainter::SelectByList(BaseListBox* list) {
  bool allowed[kPainterSlotCount] = {};
  bool anySelected = false;
  for (int r = 0; list != nullptr && r < list->rowCount; ++r) {
    const SurfaceRow* row = list->GetRow(r);
    if (!row->selected) continue;
    anySelected = true;
    if (IsSourceIndex(row->sourceIndex)) allowed[row->sourceIndex] = true;
  }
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
