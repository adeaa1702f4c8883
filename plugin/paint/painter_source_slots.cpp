// The source slots of the paint object: refreshed from the source table, then sampled.
#include "paint/painter_source_slots.h"

#include <algorithm>
#include <new>

#include "engine/instance_transform.h"
#include "engine/surface_sampling.h"
#include "host/inode.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "plugin/plugin_log.h"

namespace verrandor {

namespace {

// The node, object, transforms, box, Collision Rate and wire colour of slot i; the slot is
// empty when the entry has no node or the node no object.
void RefreshSlot(PainterSourceSlot& slot, IParamBlock2* pblock, int i, TimeValue t, Interval& valid) {
  // Cleared first, so either early return leaves an empty slot, which RebuildSourceSlots
  // recognises by its null node.
  slot.node = nullptr;
  slot.object = nullptr;
  INode* node = nullptr;
  // Reading through valid also narrows it to the time over which the entry holds.
  pblock->GetValue(kPainterObjects, t, node, valid, i);
  if (node == nullptr) return;
  Object* object = node->EvalWorldState(t).obj;
  if (object == nullptr) return;
  slot.node = node;
  slot.object = object;
  object->GetDeformBBox(t, slot.box);
  slot.boxTm = MatrixFromBox(slot.box);
  Matrix3 nodeTm = node->GetNodeTM(t);
  // With the scale removed before inverting, a node scaled by 2 keeps that 2 in offsetTm, and
  // instances come out at the size of their source.
  nodeTm.NoScale();
  slot.offsetTm = node->GetObjectTM(t) * Inverse(nodeTm);
  float collisionRate = slot.sphereSet.collisionRate;
  pblock->GetValue(kPainterCollisionRate, t, collisionRate, valid, i);
  slot.sphereSet.collisionRate = collisionRate;
  const DWORD wire = node->GetWireColor();  // 0x00BBGGRR
  // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 / 255 = 0.50 and blue 1.
  for (int c = 0; c < 3; ++c) slot.wireColor[c] = static_cast<float>((wire >> (8 * c)) & 0xFF) / 255.0f;
}

}  // namespace

int SampleSourceSurface(Object* object, PainterSourceSlot& slot, TimeValue t) {
  // Set before the table is checked, so a slot without samples still has a current centre for its
  // marker.
  slot.boxCentre = slot.box.IsEmpty() ? Point3() : slot.box.Center();
  slot.totalArea = 0.0;
  if (slot.surfaceSamples == nullptr) return 0;
  std::fill_n(slot.surfaceSamples.get(), kSurfaceSampleCount, SurfaceSample());
  return SampleObjectSurface(object, t, slot.surfaceSamples.get(), slot.totalArea) ? 1 : 0;
}

void VerrandorPainter::RebuildSourceSlots(TimeValue t, Interval& valid) {
  if (pblock == nullptr) return;
  for (int i = 0; i < kPainterSlotCount; ++i) RefreshSlot(sourceSlots[i], pblock, i, t, valid);

  bool outOfMemory = false;
  for (PainterSourceSlot& slot : sourceSlots) {
    if (slot.node == nullptr) {
      // Frees the table of a source that has left the list; a slot that keeps a node reuses its
      // table.
      slot.surfaceSamples.reset();
      ClearSphereSet(slot.sphereSet);
      continue;
    }
    if (slot.surfaceSamples == nullptr) {
      slot.surfaceSamples.reset(new (std::nothrow) SurfaceSample[kSurfaceSampleCount]);
      outOfMemory |= slot.surfaceSamples == nullptr;
    }
    // Must precede BuildSphereSet, which works from the samples written here.
    SampleSourceSurface(slot.object, slot, t);
    if (slot.surfaceSamples != nullptr)
      BuildSphereSet(slot.sphereSet, slot.surfaceSamples.get());
    else
      ClearSphereSet(slot.sphereSet);
  }
  // Logged once, however many slots failed.
  if (outOfMemory) LogError(kErrorOutOfMemory);
}

}  // namespace verrandor
