#include "scatter/instance_sets.h"

#include <memory>
#include <new>
#include <span>

#include "collision/collision_object_spheres.h"
#include "engine/collision_set.h"
#include "engine/distribution_context.h"
#include "engine/distribution_workers.h"
#include "engine/instance_buffer.h"
#include "plugin/plugin_log.h"
#include "scatter/source_entries.h"
#include "scatter/verrandor.h"

namespace verrandor {
namespace {

// A context that is released (also after a failed build) when it goes.
struct ScopedContext {
  DistributionContext context;
  ~ScopedContext() { ReleaseDistributionContext(context); }
};

// Clears the preview set, handing its storage to the caller for the next one.
RecordArray<PreviewInstance> TakePreview(Verrandor& object, int32_t& room) {
  room = object.previewCapacity;
  object.previewCount = object.previewCapacity = 0;
  return std::move(object.previewInstances);
}

// Settles which preview records collide away. False when memory ran out (logged).
bool ResolvePreviewCollisions(const Verrandor& object, const PreviewInstance* records, int count,
                              int32_t* removed, TimeValue t) {
  CollisionSet set;
  if (!set.Allocate(count + CountCollisionSpheres())) return false;
  for (int j = 0; j < count; ++j) {
    const ScatterSourceEntry& entry = object.sourceEntries[records[j].sourceIndex];
    SetInstanceSphere(*set.items[j], records[j].tm, entry.collisionCentre, entry.collisionRadius,
                      object.cachedPenetration, object.cachedGenerate != 0, &removed[j]);
  }
  set.itemCount = count + AddCollisionObjectSpheres(set.items + count, set.itemCount - count, t);
  set.Resolve();
  set.Free();
  return true;
}

// Steps 7-9 of the preview: the records that survive collisions become the preview set, and
// their boxes the preview box. The survivors move to the front of the buffer's own storage,
// which becomes the set.
void KeepPreviewRecords(Verrandor& object, InstanceBuffer<PreviewInstance>& buffer, TimeValue t) {
  const int m = buffer.Size();
  const int32_t room = buffer.Room();
  RecordArray<PreviewInstance> records = buffer.TakeRecords();
  std::unique_ptr<int32_t[]> removed(new (std::nothrow) int32_t[m > 0 ? m : 1]());
  if (removed == nullptr) {
    LogError(kErrorOutOfMemory);
    return;
  }
  if (object.cachedReceive && m > 0 &&
      !ResolvePreviewCollisions(object, records.get(), m, removed.get(), t))
    return;

  int kept = 0;
  for (int j = 0; j < m; ++j) {
    if (removed[j]) continue;
    records[kept] = records[j];
    object.previewBox +=
        object.sourceEntries[records[kept].sourceIndex].deformBox * records[kept].tm;
    ++kept;
  }
  if (kept == 0) return;
  object.previewInstances = std::move(records);
  object.previewCount = kept;
  object.previewCapacity = room;
}

}  // namespace

int ComputeRenderInstances(Verrandor& object, TimeValue t, int32_t roomAfter) {
  UpdateSourceEntries(object, 0);
  object.renderInstanceCount = 0;
  object.renderInstanceCapacity = 0;
  object.renderInstances.reset();
  ScopedContext scoped;
  Interval valid = FOREVER;
  if (!BuildDistributionContext(scoped.context, object.pblock, t, 0, valid, PatternBuild::kBuild,
                                object.workerCount))
    return 0;

  // The workers write every record where its reader finds it, pointing at the object's
  // animation settings; the buffer's storage becomes the set.
  InstanceBuffer<ScatterProxy> buffer;
  if (!InitRenderBuffer(buffer, scoped.context.count, roomAfter)) return 0;
  if (!RunRenderWorkers(scoped.context, object.sourceEntries, &object.animSettings, buffer,
                        object.workerCount))
    return 0;
  const int m = buffer.Size();
  object.renderInstanceCapacity = m > 0 ? buffer.Room() : 0;
  object.renderInstances = buffer.TakeRecords();
  object.renderInstanceCount = m;
  return m;
}

bool TwoPassRenderSet::Begin(TimeValue t) {
  UpdateSourceEntries(object, 0);
  Interval valid = FOREVER;
  built = BuildDistributionContext(context, object.pblock, t, 0, valid, PatternBuild::kBuild,
                                   object.workerCount) != 0;
  return built;
}

bool TwoPassRenderSet::ComputeSpheres(RenderSphereBuffer& buffer) {
  return built && RunSphereWorkers(context, object.sourceEntries, buffer, object.workerCount);
}

int32_t TwoPassRenderSet::ComputeRecords(std::span<const int32_t> candidates,
                                         ScatterProxy* records) {
  if (!built || candidates.empty()) return 0;
  InstanceBuffer<ScatterProxy> buffer;
  buffer.Lend(records, static_cast<int32_t>(candidates.size()));
  if (!RunRenderWorkers(context, object.sourceEntries, &object.animSettings, buffer,
                        object.workerCount, candidates))
    return -1;
  return buffer.Size();
}

void ComputePreviewInstances(Verrandor& object, TimeValue t, Interval& valid) {
  int32_t room = 0;
  RecordArray<PreviewInstance> spare = TakePreview(object, room);
  if (object.workerArgs == nullptr) return;
  UpdateSourceEntries(object, t);
  UpdateSurfaceSamples(object, t);
  ScopedContext scoped;
  if (!BuildDistributionContext(scoped.context, object.pblock, t, 1, valid, PatternBuild::kBuild,
                                object.workerCount))
    return;

  // From here on the computation ends with a set, empty when memory runs out.
  object.previewBox.Init();
  InstanceBuffer<PreviewInstance> buffer;
  if (buffer.Reuse(spare, room, scoped.context.count)) {
    const auto n = static_cast<size_t>(object.workerCount);
    RunPreviewWorkers(scoped.context, object.sourceEntries, buffer,
                      std::span(object.workerArgs.get(), n));
    KeepPreviewRecords(object, buffer, t);
  }
  object.previewComputed = 1;
}

}  // namespace verrandor
