#include "scatter/scatter_proxy_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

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
bool IsScatterObject(VerrandorBaseObject* object) {
  return object->ClassID() == VERRANDOR_CLASS_ID;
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

// One rendered scatter object's part of the computation: its render set, taken from the
// object, and its part of the removed flags (null when nothing can remove its instances).
struct RenderedScatter {
  Verrandor* object;
  CollisionSwitches switches;
  RecordArray<ScatterProxy> records;
  int32_t count, capacity;
  int32_t* removed = nullptr;
};

// What one computation gathers before it packs the records.
struct RenderSets {
  std::vector<RenderedScatter> scatters;
  int64_t spheres = 0;    // collision items: the instances that take part, then the objects'
  int64_t receivers = 0;  // instances that collisions may remove
  std::unique_ptr<int32_t[]> removed;
};

const ScatterSourceEntry* EntryOfNode(const Verrandor& scatter, const INode* node) {
  for (const ScatterSourceEntry& entry : scatter.sourceEntries)
    if (entry.node == node) return &entry;
  return nullptr;
}

// First pass over the render list: every object's animation settings, and every scatter
// object's render set.
RenderSets ComputeRenderSets(TimeValue t) {
  RenderSets sets;
  for (VerrandorBaseObject* object = renderListHead; object; object = object->nextRendered) {
    object->ReadAnimSettings();
    if (!IsScatterObject(object)) continue;
    auto& scatter = static_cast<Verrandor&>(*object);
    const int n = ComputeRenderInstances(scatter, t);
    RenderedScatter& set = sets.scatters.emplace_back(
        RenderedScatter{&scatter, CollisionSwitches(scatter), std::move(scatter.renderInstances), n,
                        scatter.renderInstanceCapacity});
    scatter.renderInstanceCount = scatter.renderInstanceCapacity = 0;
    if (set.switches.TakesPart()) sets.spheres += n;
    if (set.switches.receive) sets.receivers += n;
  }
  sets.spheres += CountCollisionSpheres();
  return sets;
}

// Collisions between the instances that take part and the collision objects' spheres: sets
// the removed flags of the receiving instances. False when memory runs out (logged).
bool ResolveRenderCollisions(RenderSets& sets, TimeValue t) {
  if (sets.spheres == 0) return true;
  if (sets.spheres > std::numeric_limits<int32_t>::max()) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  sets.removed.reset(new (std::nothrow) int32_t[std::max<int64_t>(sets.receivers, 1)]());
  CollisionSet set;
  if (sets.removed == nullptr) LogError(kErrorOutOfMemory);
  if (sets.removed == nullptr || !set.Allocate(static_cast<int>(sets.spheres))) return false;

  int32_t j = 0;
  int32_t* flags = sets.removed.get();
  for (RenderedScatter& scatter : sets.scatters) {
    if (!scatter.switches.TakesPart()) continue;
    if (scatter.switches.receive) {
      scatter.removed = flags;
      flags += scatter.count;
    }
    for (int32_t i = 0; i < scatter.count; ++i) {
      const ScatterProxy& record = scatter.records[i];
      const ScatterSourceEntry* entry = EntryOfNode(*scatter.object, record.node);
      if (entry == nullptr) continue;
      SetInstanceSphere(*set.items[j++], record.tm, entry->collisionCentre, entry->collisionRadius,
                        scatter.switches.penetration, scatter.switches.generate != 0,
                        scatter.removed != nullptr ? &scatter.removed[i] : nullptr);
    }
  }
  set.itemCount = j + AddCollisionObjectSpheres(set.items + j, set.itemCount - j, t);
  set.Resolve();
  return true;
}

// The survivors of every scatter object, in render-list order and each object's order, packed
// into one array. When one object holds every record and its array has room for all it
// becomes the array, compacted in place; otherwise the records move into a new one. An empty
// computation still gets an array. False when memory runs out (logged).
bool PackRecords(RenderSets& sets, RecordArray<ScatterProxy>& records, int& count) {
  int64_t total = 0;
  RenderedScatter* only = nullptr;
  int holders = 0;
  for (RenderedScatter& scatter : sets.scatters) {
    int32_t survivors = scatter.count;
    if (scatter.removed != nullptr)
      for (int32_t i = 0; i < scatter.count; ++i) survivors -= scatter.removed[i] != 0;
    total += survivors;
    if (scatter.count > 0) {
      only = &scatter;
      ++holders;
    }
  }
  // Painted instances will be appended here, after the scatter objects' records: they count
  // into total before the array is chosen.

  const RenderedScatter* adopted = nullptr;
  if (holders == 1 && total <= only->capacity) {
    adopted = only;
    records = std::move(only->records);
  } else {
    records = total <= std::numeric_limits<int32_t>::max()
                  ? AllocateRecords<ScatterProxy>(static_cast<int32_t>(total))
                  : nullptr;
    if (records == nullptr) {
      LogError(kErrorOutOfMemory);
      return false;
    }
  }
  count = 0;
  for (RenderedScatter& scatter : sets.scatters) {
    // In the adopted array a survivor only ever moves down: count <= i.
    const ScatterProxy* from = &scatter == adopted ? records.get() : scatter.records.get();
    for (int32_t i = 0; i < scatter.count; ++i) {
      if (scatter.removed != nullptr && scatter.removed[i] != 0) continue;
      if (&records[count] != &from[i]) records[count] = from[i];
      ++count;
    }
    scatter.records.reset();
  }
  return true;
}
}  // namespace

void ScatterProxyCache::Calculate(TimeValue t) {
  if (computed) return;
  ReadRenderHiddenFlag();
  RebuildRenderList();
  if (renderListHead == nullptr) return;

  // From here on the frame counts as computed: when memory runs out it holds no record, and
  // later calls of the frame neither compute again nor report it again.
  computed = 1;
  count = 0;
  records.reset();
  RenderSets sets = ComputeRenderSets(t);
  if (!ResolveRenderCollisions(sets, t) || !PackRecords(sets, records, count)) {
    records.reset();
    count = 0;
  }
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
    for (ObjectMeshSample& slot : slots)
      slot = ObjectMeshSample{nullptr, nullptr, Box3(), 0.0f, 0, nullptr};
    return slots;
  }();
  return table;
}

ObjectMeshSample* FindObjectMeshSample(void* object, int animSample) {
  ObjectMeshSample* table = GetObjectMeshSampleTable();
  for (int i = 0; i < MAX_OBJECT_MESH_SAMPLES; ++i)
    if (table[i].meshData != nullptr && table[i].object == object &&
        table[i].animSample == animSample)
      return &table[i];
  return nullptr;
}

void StoreObjectMeshSample(const ScatterProxy& record, void* meshData, const Box3& bbox,
                           float scale) {
  ObjectMeshSample* table = GetObjectMeshSampleTable();
  for (int i = 0; i < MAX_OBJECT_MESH_SAMPLES; ++i)
    if (table[i].meshData == nullptr) {
      table[i] =
          ObjectMeshSample{record.object, record.node, bbox, scale, record.animSample, meshData};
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
