/*
 * Gathers the instances of one paint stroke and adds them to the painter's array, or takes them
 * off again. A candidate with a source slot is tested first against an octree of the instances
 * present at construction, then against the spheres accepted since. Accepted candidates wait in a
 * list of their own and reach the painter only with Apply, which puts them behind the existing
 * ones. Revert relies on that order and cuts the tail off.
 */
#include "paint/add_modifier.h"

#include <algorithm>
#include <memory>
#include <new>

#include "paint/verrandor_painter.h"
#include "plugin/plugin_log.h"

namespace verrandor {

AddModifier::AddModifier(VerrandorPainter* painter) : ObjectModifier(painter) {
  existingOctree = BuildExistingOctree();
}

std::unique_ptr<InstanceOctreeNode> AddModifier::BuildExistingOctree() const {
  if (painter->instanceCount <= 0) return nullptr;
  std::unique_ptr<InstanceSphere[]> records(new (std::nothrow) InstanceSphere[static_cast<size_t>(painter->instanceCount)]);
  if (records == nullptr) {
    LogError(kErrorOutOfMemory);
    return nullptr;
  }
  // Instances of no slot are left out, so count can end below the array's size; only the filled
  // front part goes into the octree.
  int32_t count = 0;
  for (int32_t i = 0; i < painter->instanceCount; ++i) {
    const PaintedInstance& instance = painter->instances[i];
    const PainterSourceSlot* slot = painter->SlotOf(instance);
    if (slot == nullptr) continue;
    records[count++] = MakeInstanceSphere(*slot, instance.tm);
  }
  return BuildInstanceOctreeRoot(std::move(records), count);
}

void AddModifier::AddInstance(const PaintedInstance& candidate) {
  if (applied) return;
  if (const PainterSourceSlot* slot = painter->SlotOf(candidate)) {
    const InstanceSphere placed = MakeInstanceSphere(*slot, candidate.tm);
    const PendingSphere sphere{placed.tm, placed.radius, placed.scale, placed.centre, placed.sphereSet};
    if (!TestCollision(sphere)) return;
  }
  if (!added.Append(candidate)) {
    // Out of memory: the candidate is dropped, its sphere with it.
    LogError(kErrorOutOfMemory);
    // TestCollision stored a sphere only if the candidate has a slot, so only then is there one to
    // take back.
    if (painter->SlotOf(candidate) != nullptr) accepted.pop_back();
  }
}

bool AddModifier::TestCollision(const PendingSphere& sphere) {
  if (existingOctree != nullptr &&
      InstanceOctreeHit(*existingOctree, sphere.radius, sphere.centre, *sphere.sphereSet, sphere.tm, sphere.scale))
    return false;
  for (auto other = accepted.rbegin(); other != accepted.rend(); ++other) {
    // The enclosing spheres are compared first, by squares: radii 2 and 3 give a reach of 5, so a
    // squared distance of 25 or more skips the set test.
    const float reach = sphere.radius + other->radius;
    if ((sphere.centre - other->centre).LengthSquared() < reach * reach &&
        SphereSetsOverlap(*sphere.sphereSet, sphere.tm, sphere.scale, *other->sphereSet, other->tm, other->scale))
      return false;
  }
  try {
    accepted.push_back(sphere);
  } catch (const std::bad_alloc&) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  return true;
}

void AddModifier::ReleaseExistingOctree() {
  if (existingOctree == nullptr) return;
  FreeInstanceOctree(*existingOctree);
  existingOctree.reset();
}

void AddModifier::Apply() {
  if (applied) return;
  const int32_t count = added.Count();
  if (count > 0) {
    const int32_t total = painter->instanceCount + count;
    // The longer array is filled before it replaces the old one; a failed allocation leaves the
    // painter and the applied flag as they were.
    std::unique_ptr<PaintedInstance[]> grown = AllocateInstances(total);
    if (grown == nullptr) return;
    std::copy_n(painter->instances.get(), painter->instanceCount, grown.get());
    std::copy_n(added.Data(), count, grown.get() + painter->instanceCount);
    painter->SetInstances(std::move(grown), total);
  }
  applied = true;
  ReleaseExistingOctree();
}

void AddModifier::Revert() {
  if (!applied) return;
  // With 10 instances of which 3 were added, the first 7 stay. The added list is kept, so Apply
  // can append the same ones again.
  const int32_t kept = painter->instanceCount - added.Count();
  if (kept <= 0) {
    painter->SetInstances(nullptr, 0);
  } else if (added.Count() > 0) {
    std::unique_ptr<PaintedInstance[]> shrunk = AllocateInstances(kept);
    if (shrunk == nullptr) return;
    std::copy_n(painter->instances.get(), kept, shrunk.get());
    painter->SetInstances(std::move(shrunk), kept);
  }
  applied = false;
}

void AddModifier::PendingInstances(std::vector<PendingEntry>& out) {
  out.clear();
  out.reserve(static_cast<size_t>(painter->instanceCount + added.Count()));
  // The entries point into both arrays, so they hold only until either one is replaced or grows.
  for (int32_t i = 0; i < painter->instanceCount; ++i) out.push_back({&painter->instances[i], painter->instances[i].tm});
  for (const PaintedInstance& instance : added.Items()) out.push_back({&instance, instance.tm});
}

}  // namespace verrandor
