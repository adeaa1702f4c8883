// Operations on the painted instances that the rollouts and the sub-object level run.
#include "host/hold.h"
#include "lists/list_box.h"
#include "paint/object_modifier.h"
#include "paint/object_weight_table.h"
#include "paint/verrandor_painter.h"

namespace verrandor {

// Dependents are notified in every case, but the viewports are redrawn only during an edit phase,
// when there is an interface to ask.
void VerrandorPainter::AnnounceInstanceChange() {
  NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  if (IObjParam* ip = PainterEditingInterface()) ip->RedrawViews(ip->GetTime(), REDRAW_NORMAL);
}

void VerrandorPainter::SelectByList(PainterListBox* list) {
  // Without a list no row is selected, which selects every instance.
  const ObjectWeightTable* table = nullptr;
  if (list != nullptr) {
    BuildObjectWeightTable(*list, sourceSlots);
    table = &list->weightTable;
  }
  // Replaces the old selection instead of adding to it. The index is checked before it is used on
  // the allowed table, so an instance with an invalid source is left unselected.
  for (int32_t i = 0; i < instanceCount; ++i) {
    PaintedInstance& instance = instances[i];
    instance.selected = table == nullptr || !table->anySelected ||
                        (IsSourceIndex(instance.sourceIndex) && table->allowed[instance.sourceIndex]);
  }
  AnnounceInstanceChange();
}

void VerrandorPainter::HideInstances(int flag) {
  const uint8_t selection = flag != 0 ? 1 : 0;
  // Only sets the hidden mark, so hiding the selected and then the unselected instances hides them
  // all.
  for (int32_t i = 0; i < instanceCount; ++i)
    if (instances[i].selected == selection) instances[i].hidden = 1;
  AnnounceInstanceChange();
}

void VerrandorPainter::UnhideAllInstances() {
  for (int32_t i = 0; i < instanceCount; ++i) instances[i].hidden = 0;
  AnnounceInstanceChange();
}

void VerrandorPainter::DeleteSelectedInstances() {
  // A pending modifier blocks deletion, even if it belongs to another painter.
  if (pendingModifier != nullptr) return;
  if (FileImmediateModifier(new DeleteModifier(this), kDeleteStepName)) AnnounceInstanceChange();
}

void VerrandorPainter::TransformSelectedInstances(const Matrix3& transform) {
  // Without a pending edit of this painter the transform is dropped and nothing is announced.
  ObjectModifier* edit = PendingEdit();
  if (edit == nullptr) return;
  edit->TransformPending(PainterEditingInterface(), transform);
  AnnounceInstanceChange();
}

// The owner check keeps this painter from moving or discarding an edit that another painter has
// pending.
ObjectModifier* VerrandorPainter::PendingEdit() const {
  return pendingModifier != nullptr && pendingModifier->painter == this ? pendingModifier : nullptr;
}

void VerrandorPainter::DiscardPendingEdit() {
  if (PendingEdit() != nullptr) DiscardPendingModifier();
}

}  // namespace verrandor
