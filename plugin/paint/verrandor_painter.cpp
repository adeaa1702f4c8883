/*
 * Connects the painter to the host: it keeps the parameter block as its one reference, caches
 * values from it and holds the array of painted instances. Settings flow from the block through
 * ObjectValidity into the display members and source slots, and an instance reaches its source
 * through SlotOf, which indexes those slots. Block changes come back through NotifyRefChanged,
 * which refreshes the lists that are open. Slots are only as fresh as the last RebuildSourceSlots,
 * so AddRenderNodes calls it before reading them.
 */
#include "paint/verrandor_painter.h"

#include "handoff/render_nodes.h"
#include "host/interface.h"
#include "paint/brush_modes.h"
#include "paint/painter_class_desc.h"
#include "paint/painter_objects_dlg_proc.h"
#include "paint/painter_params.h"
#include "plugin/class_ids.h"
#include "plugin/own_block.h"
#include "scatter/anim_settings_reader.h"
#include "scatter/object_switch.h"

namespace verrandor {

VerrandorPainter::VerrandorPainter() {
  GetVerrandorPainterDesc()->MakeAutoParamBlocks(this);
  Interval valid = FOREVER;
  RebuildSourceSlots(0, valid);
}

// The Delete key no longer reaches this painter, a stroke or transform still pending on it goes
// unapplied, and the brush modes forget it. The members free the instances and every slot's
// samples; the base unlinks the object.
VerrandorPainter::~VerrandorPainter() {
  ReleaseDeleteUser();
  DiscardPendingEdit();
  ForgetBrushPainter(this);
  DeleteAllRefs();
}

Class_ID VerrandorPainter::ClassID() { return VERRANDOR_PAINTER_CLASS_ID; }

void VerrandorPainter::SetReference(int, RefTargetHandle target) {
  if (IsOwnBlock(target, GetVerrandorPainterParamBlockDesc())) pblock = static_cast<IParamBlock2*>(target);
}

IParamBlock2* VerrandorPainter::GetParamBlockByID(BlockID id) {
  return pblock != nullptr && pblock->ID() == id ? pblock : nullptr;
}

Mesh* VerrandorPainter::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) {
  needDelete = FALSE;
  return &renderMesh;
}

RefResult VerrandorPainter::NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&,
                                             RefMessage message) {
  // With no block, a null target would equal pblock, so the null test is needed before
  // LastNotifyParamID is called below.
  if (suspendNotify || message != REFMSG_CHANGE || target != pblock || pblock == nullptr) return REF_SUCCEED;
  const ParamID id = pblock->LastNotifyParamID();
  // The open lists follow their tables, whoever changed them (undo, scripts, the lists).
  if ((id == kPainterObjects || id == kPainterObjectPercent || id == kPainterCollisionRate) &&
      objectsRollup != nullptr) {
    GetPainterObjectDlgProc()->UpdateList();
    GetPainterObjectDlgProc()->UpdateControls();
  }
  if (id == kPainterSurfaces && surfacesRollup != nullptr) GetPainterSurfaceDlgProc()->UpdateList();
  GetVerrandorPainterParamBlockDesc()->InvalidateUI(id, -1);
  return REF_SUCCEED;
}

ReferenceTarget* VerrandorPainter::Clone(RemapDir& remap) {
  // The constructor has already given the copy a default block and slots; ReplaceReference then
  // swaps in the cloned block. The slots keep describing the default block until the next
  // RebuildSourceSlots.
  auto* copy = new VerrandorPainter();
  copy->ReplaceReference(0, remap.CloneRef(pblock));
  BaseClone(this, copy, remap);
  return copy;
}

Interval VerrandorPainter::ObjectValidity(TimeValue t) {
  // Starts at FOREVER and is narrowed by the reads below, so the result holds only while all of
  // them do. With no block the cached members keep their earlier values.
  Interval valid = FOREVER;
  if (pblock == nullptr) return valid;
  pblock->GetValue(kPainterIsOn, 0, isOn, valid);
  pblock->GetValue(kPainterDummySize, 0, iconSize, valid);
  pblock->GetValue(kPainterPreviewType, 0, previewType, valid);
  pblock->GetValue(kPainterPreviewPointCount, 0, previewPointCount, valid);
  pblock->GetValue(kPainterBrushRadius, 0, brushRadius, valid);
  RebuildSourceSlots(t, valid);
  return valid;
}

void VerrandorPainter::SetOn(int mode) { SetObjectSwitch(pblock, kPainterIsOn, mode); }

bool VerrandorPainter::IsOn() { return ObjectSwitchIsOn(pblock, kPainterIsOn); }

void VerrandorPainter::AddRenderNodes() {
  Interval valid = FOREVER;
  RebuildSourceSlots(0, valid);
  for (const PainterSourceSlot& slot : sourceSlots)
    if (slot.node != nullptr) AddRenderNode(slot.node);
}

void VerrandorPainter::ReadAnimSettings() {
  // The ids fill AnimSettingsParams by position: samples, speed, type, fractionalFrames,
  // offsetFrom, offsetTo. All are ParamID, so a swapped pair would compile and read the wrong
  // parameter.
  ReadAnimSettingsFrom(pblock,
                       {kPainterAnimationSamples, kPainterAnimationSpeed, kPainterAnimationType,
                        kPainterEnableFractionalFrame, kPainterAnimationOffsetFrom, kPainterAnimationOffsetTo},
                       animSettings);
}

void VerrandorPainter::SetInstances(PaintedInstanceArray array, int32_t count) {
  instances = count > 0 ? std::move(array) : nullptr;
  // Tested on the stored pointer, after the move: a count of 5 with a null array gives 0, so the
  // count set here is positive only when there is an array.
  instanceCount = instances != nullptr ? count : 0;
}

PainterSourceSlot* VerrandorPainter::SlotOf(const PaintedInstance& instance) {
  return IsSourceIndex(instance.sourceIndex) ? &sourceSlots[instance.sourceIndex] : nullptr;
}

const PainterSourceSlot* VerrandorPainter::SlotOf(const PaintedInstance& instance) const {
  return IsSourceIndex(instance.sourceIndex) ? &sourceSlots[instance.sourceIndex] : nullptr;
}

}  // namespace verrandor
