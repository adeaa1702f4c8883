#include "scatter/scatter_proxy_cache.h"

#include <cmath>
#include <new>

#include "paint/painted_render_records.h"
#include "scatter/class_ids.h"
#include "scatter/collision_object_spheres.h"
#include "scatter/collision_set.h"
#include "scatter/instance_sets.h"
#include "scatter/plugin_log.h"
#include "scatter/render_list.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_params.h"

namespace verrandor {

namespace {
bool IsScatterObject(VerrandorBaseObject* object) { return object->ClassID() == VERRANDOR_CLASS_ID; }

template <class T>
std::unique_ptr<T[]> AllocateArray(int count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count > 0 ? count : 0)]);
}

// The collision switches of a scatter object's render set, read at time 0.
struct CollisionSwitches {
  int generate = 0, receive = 0;
  float penetration = 0.0f;
  explicit CollisionSwitches(Verrandor& scatter) {
    if (scatter.pblock == nullptr) return;
    generate = scatter.pblock->GetInt(kGenerateCollisions, 0);
    receive = scatter.pblock->GetInt(kReceiveCollisions, 0);
    penetration = scatter.pblock->GetFloat(kCollisionPenetration, 0);
  }
  bool TakesPart() const { return generate || receive; }
};

const ScatterSourceEntry* EntryOfNode(const Verrandor& scatter, const INode* node) {
  for (const ScatterSourceEntry& entry : scatter.sourceEntries)
    if (entry.node == node) return &entry;
  return nullptr;
}

void DropRenderSets() {
  for (VerrandorBaseObject* object = renderListHead; object; object = object->nextRendered)
    if (IsScatterObject(object)) {
      auto& scatter = static_cast<Verrandor&>(*object);
      scatter.renderInstances.reset();
      scatter.renderInstanceCount = 0;
    }
}
}  // namespace

void ScatterProxyCache::Calculate(TimeValue t) {
  if (computed) return;
  ReadRenderHiddenFlag();
  RebuildRenderList();
  if (renderListHead == nullptr) return;

  // First pass: every object's render set, and how many spheres they bring.
  int total = 0, spheres = 0;
  for (VerrandorBaseObject* object = renderListHead; object; object = object->nextRendered) {
    object->ReadAnimSettings();
    if (!IsScatterObject(object)) continue;
    auto& scatter = static_cast<Verrandor&>(*object);
    const int n = ComputeRenderInstances(scatter, t);
    total += n;
    if (CollisionSwitches(scatter).TakesPart()) spheres += n;
  }
  spheres += CountCollisionSpheres();

  CollisionSet set;
  std::unique_ptr<ScatterProxy[]> all = AllocateArray<ScatterProxy>(total);
  std::unique_ptr<int32_t[]> removed = AllocateArray<int32_t>(total);
  if (!all || !removed || (spheres > 0 && !set.Allocate(spheres))) {
    if (!all || !removed) LogError(kErrorOutOfMemory);
    DropRenderSets();
    return;
  }

  // Second pass: gather the records and give every taking part instance its sphere.
  int k = 0, j = 0;
  for (VerrandorBaseObject* object = renderListHead; object; object = object->nextRendered) {
    if (!IsScatterObject(object)) continue;
    auto& scatter = static_cast<Verrandor&>(*object);
    const CollisionSwitches switches(scatter);
    for (int i = 0; i < scatter.renderInstanceCount; ++i, ++k) {
      const ScatterProxy& record = scatter.renderInstances[i];
      all[k] = record;
      removed[k] = 0;
      if (!switches.TakesPart()) continue;
      const ScatterSourceEntry* entry = EntryOfNode(scatter, record.node);
      if (entry == nullptr) continue;
      SetInstanceSphere(*set.items[j++], record.tm, entry->collisionCentre, entry->collisionRadius,
                        switches.penetration, switches.generate != 0,
                        switches.receive ? &removed[k] : nullptr);
    }
    scatter.renderInstances.reset();
    scatter.renderInstanceCount = 0;
  }
  if (spheres > 0) {
    AddCollisionObjectSpheres(set.items + j, t);
    set.Resolve();
  }

  int survivors = 0;
  for (int i = 0; i < total; ++i) survivors += removed[i] == 0;
  const int size = survivors + CountPaintedRenderRecords();
  records = AllocateArray<ScatterProxy>(size);
  if (!records) {
    LogError(kErrorOutOfMemory);
    count = 0;
    return;
  }
  count = 0;
  for (int i = 0; i < total; ++i)
    if (removed[i] == 0) records[count++] = all[i];
  AppendPaintedRenderRecords(std::span(records.get(), static_cast<size_t>(size)), count);
  computed = 1;
}

void ScatterProxyCache::Release() {
  if (!computed) return;
  records.reset();
  count = 0;
  computed = 0;
}

ScatterProxyCache& TheScatterProxyCache() {
  static ScatterProxyCache cache;
  return cache;
}

ObjectMeshSample* GetObjectMeshSampleTable() {
  static ObjectMeshSample* table = [] {
    static ObjectMeshSample slots[MAX_OBJECT_MESH_SAMPLES];
    for (ObjectMeshSample& slot : slots) slot = ObjectMeshSample{nullptr, nullptr, Box3(), 0.0f, 0, nullptr};
    return slots;
  }();
  return table;
}

ObjectMeshSample* FindObjectMeshSample(void* object, int animSample) {
  ObjectMeshSample* table = GetObjectMeshSampleTable();
  for (int i = 0; i < MAX_OBJECT_MESH_SAMPLES; ++i)
    if (table[i].meshData != nullptr && table[i].object == object && table[i].animSample == animSample)
      return &table[i];
  return nullptr;
}

void StoreObjectMeshSample(const ScatterProxy& record, void* meshData, const Box3& bbox, float scale) {
  ObjectMeshSample* table = GetObjectMeshSampleTable();
  for (int i = 0; i < MAX_OBJECT_MESH_SAMPLES; ++i)
    if (table[i].meshData == nullptr) {
      table[i] = ObjectMeshSample{record.object, record.node, bbox, scale, record.animSample, meshData};
      return;
    }
}

void* TakeObjectMeshSample(int index) {
  if (index < 0 || index >= MAX_OBJECT_MESH_SAMPLES) return nullptr;
  ObjectMeshSample& slot = GetObjectMeshSampleTable()[index];
  void* meshData = slot.meshData;
  slot.meshData = nullptr;
  return meshData;
}

void ForgetObjectMeshSamples() {
  ObjectMeshSample* table = GetObjectMeshSampleTable();
  for (int i = 0; i < MAX_OBJECT_MESH_SAMPLES; ++i) table[i].meshData = nullptr;
}

}  // namespace verrandor
