// The source slots of the paint object: refreshed from the source table, then sampled.
#include "paint/painter_source_slots.h"

#include <algorithm>
#include <new>

#include "host/inode.h"
#include "host/triobj.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "scatter/face_area_table.h"
#include "scatter/instance_transform.h"
#include "scatter/mesh_samples.h"
#include "scatter/plugin_log.h"

namespace verrandor {

namespace {

// The node, object, transforms, box, Collision Rate and wire colour of slot i; false when the
// entry has no node or the node no object (the slot is then empty).
bool RefreshSlot(PainterSourceSlot& slot, IParamBlock2* pblock, int i, TimeValue t, Interval& valid) {
  slot.node = nullptr;
  slot.object = nullptr;
  INode* node = nullptr;
  pblock->GetValue(kPainterObjects, t, node, valid, i);
  if (node == nullptr) return false;
  Object* object = node->EvalWorldState(t).obj;
  if (object == nullptr) return false;
  slot.node = node;
  slot.object = object;
  object->GetDeformBBox(t, slot.box);
  slot.boxTm = MatrixFromBox(slot.box);
  Matrix3 nodeTm = node->GetNodeTM(t);
  nodeTm.NoScale();
  slot.offsetTm = node->GetObjectTM(t) * Inverse(nodeTm);
  float collisionRate = slot.sphereSet.collisionRate;
  pblock->GetValue(kPainterCollisionRate, t, collisionRate, valid, i);
  slot.sphereSet.collisionRate = collisionRate;
  const DWORD wire = node->GetWireColor();  // 0x00BBGGRR
  for (int c = 0; c < 3; ++c) slot.wireColor[c] = static_cast<float>((wire >> (8 * c)) & 0xFF) / 255.0f;
  return true;
}

// Deletes a converted copy, never the object it was made from.
void DeleteConverted(Object* converted, Object* source) {
  if (converted != nullptr && converted != source) converted->DeleteThis();
}

}  // namespace

int SampleSourceSurface(Object* object, PainterSourceSlot& slot, TimeValue t) {
  slot.boxCentre = slot.box.IsEmpty() ? Point3() : slot.box.Center();
  slot.totalArea = 0.0;
  if (slot.surfaceSamples == nullptr) return 0;
  std::fill_n(slot.surfaceSamples.get(), kSurfaceSampleCount, SurfaceSample());
  if (object == nullptr || !object->CanConvertToType(triObjectClassID)) return 0;
  auto* tri = static_cast<TriObject*>(object->ConvertToType(t, triObjectClassID));
  if (tri == nullptr) return 0;
  const Mesh& mesh = tri->GetMesh();
  FaceAreaTable table;
  const bool sampled = mesh.getNumFaces() > 0 && BuildFaceAreaTable(table, mesh);
  if (mesh.getNumFaces() > 0 && !sampled) LogError(kErrorOutOfMemory);
  if (sampled) {
    slot.totalArea = table.total;
    SampleMeshSurface(mesh, table, slot.surfaceSamples.get());
  }
  DeleteConverted(tri, object);
  return sampled ? 1 : 0;
}

void VerrandorPainter::RebuildSourceSlots(TimeValue t, Interval& valid) {
  if (pblock == nullptr) return;
  for (int i = 0; i < kPainterSlotCount; ++i) RefreshSlot(sourceSlots[i], pblock, i, t, valid);

  bool outOfMemory = false;
  for (PainterSourceSlot& slot : sourceSlots) {
    if (slot.node == nullptr) {
      slot.surfaceSamples.reset();
      ClearSphereSet(slot.sphereSet);
      continue;
    }
    if (slot.surfaceSamples == nullptr) {
      slot.surfaceSamples.reset(new (std::nothrow) SurfaceSample[kSurfaceSampleCount]);
      outOfMemory |= slot.surfaceSamples == nullptr;
    }
    SampleSourceSurface(slot.object, slot, t);
    if (slot.surfaceSamples != nullptr)
      BuildSphereSet(slot.sphereSet, slot.surfaceSamples.get());
    else
      ClearSphereSet(slot.sphereSet);
  }
  if (outOfMemory) LogError(kErrorOutOfMemory);
}

}  // namespace verrandor
