#include "handoff/scatter_proxy_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "collision/collision_object_spheres.h"
#include "engine/collision_set.h"
#include "handoff/render_list.h"
#include "paint/painted_render_records.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_log.h"
#include "scatter/instance_collisions.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {
bool IsScatterObject(VerrandorBaseObject* object) {
  return object->ClassID() == VERRANDOR_CLASS_ID;
}

// One rendered scatter object's part of the computation. An object outside collisions brings
// its render set; one that takes part brings its two-pass set, whose spheres fill its region
// of the collision set's items and whose survivors' records are computed at packing.
struct RenderedScatter {
  Verrandor* object = nullptr;
  CollisionSwitches switches;
  RecordArray<ScatterProxy> records;  // outside collisions
  int32_t count = 0, capacity = 0;
  std::unique_ptr<TwoPassRenderSet> twoPass;  // in collisions
  int64_t region = 0;     // its first item (and candidate and flag) in the collision set
  int32_t spheres = 0;    // the spheres it filled
  int32_t survivors = 0;  // the spheres that survived, their candidates first in its region
};

// What one computation gathers before it packs the records.
struct RenderSets {
  int32_t painted = 0;  // the paint objects' records, which follow the scatter objects'
  std::vector<RenderedScatter> scatters;
  CollisionSet set;
  RecordArray<int32_t> candidates;  // by item: the candidate of each instance's sphere
  RecordArray<int32_t> removed;     // by item: the removed flags, cleared as spheres are stored
  int64_t itemRoom = 0;                   // the instances' items; the objects' follow
};

// First pass over the render list: every object's animation settings; the render set of
// every scatter object outside collisions, and the context of every one that takes part. The
// paint objects' records are counted first: each render set is made with room for them after
// its own, so that the one object that brings records can hand its array over whole.
void GatherRenderSets(RenderSets& sets, TimeValue t) {
  sets.painted = CountPaintedRenderRecords();
  for (VerrandorBaseObject* object = renderListHead; object; object = object->nextRendered) {
    object->ReadAnimSettings();
    if (!IsScatterObject(object)) continue;
    auto& scatter = static_cast<Verrandor&>(*object);
    RenderedScatter& rendered = sets.scatters.emplace_back();
    rendered.object = &scatter;
    rendered.switches = CollisionSwitches(scatter);
    if (rendered.switches.TakesPart()) {
      rendered.twoPass = std::make_unique<TwoPassRenderSet>(scatter);
      rendered.region = sets.itemRoom;
      if (rendered.twoPass->Begin(t)) sets.itemRoom += rendered.twoPass->Candidates();
      continue;
    }
    rendered.count = ComputeRenderInstances(scatter, t, sets.painted);
    rendered.capacity = scatter.renderInstanceCapacity;
    rendered.records = std::move(scatter.renderInstances);
    scatter.renderInstanceCount = scatter.renderInstanceCapacity = 0;
  }
}

// The collision set: every instance that takes part (computed into its object's region), then
// the collision objects' spheres; its item pointers are closed up over what was filled, and
// the set is resolved. False when memory runs out (logged).
bool ResolveRenderCollisions(RenderSets& sets, TimeValue t) {
  const int32_t objectSpheres = CountCollisionSpheres();
  const int64_t room = sets.itemRoom + objectSpheres;
  if (room == 0) return true;
  if (room > std::numeric_limits<int32_t>::max()) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  // The last frame's spare records would stay beside the whole collision set: they go first.
  if (sets.itemRoom > 0) ReleaseSpareRenderRecords();
  const auto slots = static_cast<int32_t>(sets.itemRoom);
  sets.candidates = AllocateRecords<int32_t>(slots);
  sets.removed = AllocateRecords<int32_t>(slots);
  if (sets.candidates == nullptr || sets.removed == nullptr) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  CollisionSet& set = sets.set;
  if (!set.Reserve(static_cast<int>(room))) return false;

  // The workers make the items region by region; the set's items are those they filled, then
  // the collision objects' spheres after all regions.
  CollisionItem** pointers = set.items;
  int32_t filled = 0;
  for (RenderedScatter& scatter : sets.scatters) {
    if (scatter.twoPass == nullptr || scatter.twoPass->Candidates() == 0) continue;
    const auto region = static_cast<int32_t>(scatter.region);
    const CollisionSwitches& switches = scatter.switches;
    RenderSphereBuffer buffer(
        set.Slot(region), &sets.candidates[region], &sets.removed[region],
        scatter.twoPass->Candidates(),
        {switches.generate != 0, switches.receive != 0, switches.penetration});
    if (!scatter.twoPass->ComputeSpheres(buffer)) return false;
    scatter.spheres = buffer.Size();
    for (int32_t k = 0; k < scatter.spheres; ++k) pointers[filled++] = set.Slot(region + k);
  }
  const auto objectRegion = static_cast<int32_t>(sets.itemRoom);
  for (int32_t k = 0; k < objectSpheres; ++k)
    pointers[filled + k] = std::construct_at(set.Slot(objectRegion + k));
  filled += AddCollisionObjectSpheres(pointers + filled, objectSpheres, t);
  set.itemCount = filled;
  set.Resolve();
  return true;
}

// The candidates of an object's instances that survived, moved to the front of its region.
void GatherSurvivors(RenderSets& sets, RenderedScatter& scatter) {
  int32_t* candidates = &sets.candidates[scatter.region];
  const int32_t* removed = &sets.removed[scatter.region];
  scatter.survivors = 0;
  for (int32_t i = 0; i < scatter.spheres; ++i)
    if (!scatter.switches.receive || removed[i] == 0)
      candidates[scatter.survivors++] = candidates[i];
}

// The survivors of every scatter object, in render-list order, packed into one array: the
// records of an object outside collisions as they are (when it alone holds records and its
// array has room for all, that array becomes the packed one), those of an object in
// collisions computed right into their place. An empty computation still gets an array.
// False when memory runs out (logged).
bool PackRecords(RenderSets& sets, RecordArray<ScatterProxy>& records, int& count, int32_t& room) {
  int64_t total = 0;
  RenderedScatter* holder = nullptr;
  int holders = 0;
  for (RenderedScatter& scatter : sets.scatters) {
    if (scatter.twoPass != nullptr) GatherSurvivors(sets, scatter);
    const int32_t held = scatter.twoPass != nullptr ? scatter.survivors : scatter.count;
    total += held;
    if (held > 0) {
      holder = &scatter;
      ++holders;
    }
  }
  // Painted instances follow the scatter objects' records: they count into total before the
  // array is chosen.
  total += sets.painted;

  const bool adopt = holders == 1 && holder->twoPass == nullptr && total <= holder->capacity;
  if (adopt) {
    records = std::move(holder->records);
    room = holder->capacity;
  } else {
    records = total <= std::numeric_limits<int32_t>::max()
                  ? AllocateRenderRecords(static_cast<int32_t>(total), room)
                  : nullptr;
    if (records == nullptr) {
      LogError(kErrorOutOfMemory);
      return false;
    }
  }
  count = 0;
  for (RenderedScatter& scatter : sets.scatters) {
    if (scatter.twoPass != nullptr) {
      const int32_t written = scatter.twoPass->ComputeRecords(
          std::span(&sets.candidates[scatter.region], static_cast<size_t>(scatter.survivors)),
          records.get() + count);
      if (written < 0) return false;
      count += written;
    } else if (!adopt) {
      std::uninitialized_copy_n(scatter.records.get(), scatter.count, records.get() + count);
      count += scatter.count;
    } else if (&scatter == holder) {
      // The adopted array holds its records from the start; every other object brings none.
      count = scatter.count;
    }
    scatter.records.reset();
  }
  AppendPaintedRenderRecords(std::span(records.get(), static_cast<size_t>(total)), count);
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
  RenderSets sets;
  GatherRenderSets(sets, t);
  if (!ResolveRenderCollisions(sets, t) || !PackRecords(sets, records, count, room)) {
    records.reset();
    count = 0;
  }
}

void ScatterProxyCache::Release() {
  if (!computed) return;
  KeepSpareRenderRecords(std::move(records), room);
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
