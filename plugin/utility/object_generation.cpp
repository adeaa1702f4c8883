// "Generate Objects" of the utility panel: every instance of the selected, active scatter
// objects (after collision resolution) and paint objects becomes a scene node that instances
// its source node's object, with the source's material, at the instance's transform.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "collision/collision_object_spheres.h"
#include "engine/collision_set.h"
#include "engine/dropped_instances.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/matrix3.h"
#include "host/mstr.h"
#include "paint/verrandor_painter.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_log.h"
#include "scatter/instance_collisions.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"
#include "utility/scene_walk.h"
#include "utility/verrandor_util.h"

namespace verrandor {

namespace {

// The objects of the selected nodes of one class that are on, each once, in scene order.
template <class Object>
std::vector<Object*> CollectSelected(const Class_ID& classId) {
  std::vector<Object*> collected;
  WalkNodesBelow(GetCOREInterface()->GetRootNode(), [&](INode* node) {
    ::Object* reference = node->GetObjectRef();
    if (node->Selected() && reference != nullptr && reference->ClassID() == classId) {
      auto* object = static_cast<Object*>(reference);
      if (object->IsOn() && std::find(collected.begin(), collected.end(), object) == collected.end())
        collected.push_back(object);
    }
    return true;
  });
  return collected;
}

// The instance sets of the collected scatter objects, concatenated, with one removed flag per
// record settled by one collision resolution over all of them and the collision objects.
class ScatterRecords {
 public:
  ~ScatterRecords() {
    for (Verrandor* scatter : scatters) ReleaseRenderSet(*scatter);
  }

  // False when the records cannot be held (error 6 logged).
  bool Compute(const std::vector<Verrandor*>& collected, TimeValue t) {
    scatters = collected;
    int64_t total = 0, items = 0;
    for (Verrandor* scatter : scatters) {
      scatter->ReadAnimSettings();
      const int count = ComputeRenderInstances(*scatter, t);
      total += count;
      if (CollisionSwitches(*scatter).TakesPart()) items += count;
    }
    const int32_t objectSpheres = CountCollisionSpheres();
    items += objectSpheres;
    if (total > INT_MAX || items > INT_MAX) {
      LogError(kErrorOutOfMemory);
      return false;
    }
    records.resize(static_cast<size_t>(total));
    removed.assign(static_cast<size_t>(total), 0);
    if (!set.Allocate(static_cast<int>(items))) return false;

    int32_t filled = 0;
    size_t base = 0;
    for (Verrandor* scatter : scatters) {
      const int count = scatter->renderInstanceCount;
      std::copy(scatter->renderInstances.get(), scatter->renderInstances.get() + count, records.data() + base);
      filled += AddInstanceSpheres(set.items + filled, *scatter, records.data() + base, count,
                                   CollisionSwitches(*scatter), removed.data() + base);
      ReleaseRenderSet(*scatter);
      base += static_cast<size_t>(count);
    }
    filled += AddCollisionObjectSpheres(set.items + filled, objectSpheres, t);
    set.itemCount = filled;
    set.Resolve();
    return true;
  }

  std::vector<ScatterProxy> records;
  std::vector<int32_t> removed;

 private:
  static void ReleaseRenderSet(Verrandor& scatter) {
    scatter.renderInstances.reset();
    scatter.renderInstanceCount = 0;
  }

  std::vector<Verrandor*> scatters;
  CollisionSet set;
};

// A node instancing the source node's object, placed at t, with the source's material and the
// name made of the pattern, the source's name and the number (the whole name, however long).
void CreateInstanceNode(INode* source, const Matrix3& tm, const char* pattern, int64_t number, TimeValue t) {
  INode* node = GetCOREInterface()->CreateObjectNode(source->GetObjectRef());
  node->SetNodeTM(t, tm);
  node->SetMtl(source->GetMtl());
  node->SetName(HostString(pattern + Utf8String(source->GetName()) + "_" + std::to_string(number)).c_str());
}

void GenerateFromScatters(TimeValue t) {
  ScatterRecords scatters;
  if (!scatters.Compute(CollectSelected<Verrandor>(VERRANDOR_CLASS_ID), t)) return;
  // A record's number is its place among all records, so removed ones leave gaps.
  for (size_t k = 0; k < scatters.records.size(); ++k) {
    const ScatterProxy& record = scatters.records[k];
    if (scatters.removed[k] == 0 && record.node != nullptr)
      CreateInstanceNode(record.node, record.tm, "VerrandorObject_", static_cast<int64_t>(k), t);
  }
}

// Every painted instance, hidden ones too, counts on one number across all paint objects; one
// whose slot has no node (or names no slot) makes nothing, and one whose transform (its slot's
// offsetTm times its own) is not finite is left out and counted, as the renderers leave it out.
void GenerateFromPainters(TimeValue t) {
  int64_t counter = 0;
  int32_t dropped = 0;
  for (VerrandorPainter* painter : CollectSelected<VerrandorPainter>(VERRANDOR_PAINTER_CLASS_ID)) {
    Interval valid = FOREVER;
    painter->RebuildSourceSlots(t, valid);
    for (int32_t i = 0; i < painter->instanceCount; ++i, ++counter) {
      const PaintedInstance& instance = painter->instances[i];
      const PainterSourceSlot* slot = painter->SlotOf(instance);
      if (slot == nullptr || slot->node == nullptr) continue;
      const Matrix3 tm = slot->offsetTm * instance.tm;
      if (!IsFinite(tm)) {
        ++dropped;
        continue;
      }
      CreateInstanceNode(slot->node, tm, "VerrandorPainterObject_", counter, t);
    }
  }
  ReportDroppedInstances(dropped);
}

}  // namespace

// No undo step is recorded, nothing is selected, and the objects stay as they are.
void VerrandorUtil::GenerateObjects() {
  try {
    const TimeValue t = GetCOREInterface()->GetTime();
    GenerateFromScatters(t);
    GenerateFromPainters(t);
  } catch (const std::bad_alloc&) {
    LogError(kErrorOutOfMemory);
  }
}

}  // namespace verrandor
