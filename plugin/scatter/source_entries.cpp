#include "scatter/source_entries.h"

#include <cmath>
#include <new>

#include "engine/instance_transform.h"
#include "engine/surface_samples.h"
#include "engine/verrandor_params.h"
#include "host/inode.h"
#include "plugin/plugin_log.h"
#include "scatter/verrandor.h"

namespace verrandor {
namespace {

// The node transform with its scale taken out: unit axes, same directions and translation.
Matrix3 WithoutScale(const Matrix3& tm) {
  Matrix3 m = tm;
  for (int row = 0; row < 3; ++row) m.SetRow(row, Normalize(m.GetRow(row)));
  return m;
}

// A source without a usable surface: samples at the origin, and no area, so that the Points
// preview gives it no points rather than those of a surface it had before.
void ClearSamples(ScatterSourceEntry& entry) {
  for (int i = 0; i < kSurfaceSampleCount; ++i) entry.surfaceSamples[i] = SurfaceSample();
  entry.totalArea = 0.0;
}

// Whether the entry's samples were made from its source as it is at t.
bool SamplesAreCurrent(const ScatterSourceEntry& entry, TimeValue t) {
  return entry.sampledObject != nullptr && entry.sampledObject == entry.object &&
         !entry.samplesWatch.Changed() && entry.sampledValidity.InInterval(t);
}

// Makes the entry's samples at t, watching the node from before its object is converted.
void MakeSamples(ScatterSourceEntry& entry, TimeValue t) {
  entry.sampledObject = nullptr;
  entry.samplesWatch.Watch(entry.node);
  if (!BuildSurfaceSamples(entry, t)) {
    ClearSamples(entry);
    return;
  }
  entry.sampledObject = entry.object;
  entry.sampledValidity = entry.object->ObjectValidity(t);
}

}  // namespace

void SetEntryBox(ScatterSourceEntry& entry, const Box3& deformBox, float collisionHeight,
                 float collisionRadius) {
  entry.deformBox = deformBox.IsEmpty() ? Box3(Point3(), Point3()) : deformBox;
  const Point3 lo = entry.deformBox.Min(), hi = entry.deformBox.Max();
  const float hx = (hi.x - lo.x) / 2.0f, hy = (hi.y - lo.y) / 2.0f, hz = (hi.z - lo.z) / 2.0f;
  // Centred in X and Y; in Z at the middle for height 0, at the top for 100, the bottom for -100.
  entry.collisionCentre =
      Point3(lo.x + hx, lo.y + hy, lo.z + (0.01f * collisionHeight + 1.0f) * hz);
  entry.collisionRadius = 0.01f * collisionRadius * Length(Point3(hx, hy, 0.0f));
  entry.boxTm = MatrixFromBox(entry.deformBox);
}

void UpdateSourceEntries(Verrandor& object, TimeValue t) {
  IParamBlock2* pblock = object.pblock;
  const float height = pblock != nullptr ? pblock->GetFloat(kCollisionHeight, 0) : 0.0f;
  const float radius = pblock != nullptr ? pblock->GetFloat(kCollisionRadius, 0) : 0.0f;
  for (int i = 0; i < kMaxSourceObjects; ++i) {
    ScatterSourceEntry& entry = object.sourceEntries[i];
    entry.node = pblock != nullptr ? pblock->GetINode(kScatterObjectsNodeList, 0, i) : nullptr;
    entry.object = nullptr;
    if (entry.node == nullptr) continue;
    entry.object = entry.node->EvalWorldState(0).obj;
    if (entry.object == nullptr) {
      entry.node = nullptr;
      continue;
    }
    Box3 box;
    entry.object->GetDeformBBox(0, box);
    SetEntryBox(entry, box, height, radius);
    entry.offsetTm = entry.node->GetObjectTM(0) * Inverse(WithoutScale(entry.node->GetNodeTM(0)));
    if (t != 0)
      if (Object* atTime = entry.node->EvalWorldState(t).obj) entry.object = atTime;
  }

  // An entry that lost its node lets go of its samples.
  for (ScatterSourceEntry& entry : object.sourceEntries)
    if (entry.node == nullptr) entry.surfaceSamples.reset();
}

void UpdateSurfaceSamples(Verrandor& object, TimeValue t) {
  // Only previews draw samples, so an entry gets its table when a preview first needs it.
  bool outOfMemory = false;
  for (ScatterSourceEntry& entry : object.sourceEntries) {
    if (entry.node == nullptr) continue;
    if (entry.surfaceSamples == nullptr) {
      entry.sampledObject = nullptr;
      entry.surfaceSamples.reset(new (std::nothrow) SurfaceSample[kSurfaceSampleCount]);
      outOfMemory |= entry.surfaceSamples == nullptr;
    }
    if (entry.surfaceSamples == nullptr) continue;
    if (SamplesAreCurrent(entry, t))
      entry.boxCentre = entry.deformBox.IsEmpty() ? Point3() : entry.deformBox.Center();
    else
      MakeSamples(entry, t);
  }
  if (outOfMemory) LogError(kErrorOutOfMemory);
}

}  // namespace verrandor
