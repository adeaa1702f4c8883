/*
 * Owns the memory of one resolution's spheres and turns transforms into sphere centres and radii.
 * Reserve obtains raw room, Allocate also constructs the items there, and the setters then fill
 * single items, leaving jitter and decided to the resolution.
 */
#include "engine/collision_set.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "plugin/plugin_log.h"

namespace verrandor {

bool CollisionSet::Reserve(int count) {
  Free();
  // A zero or negative count succeeds, with items left null.
  if (count <= 0) return true;
  storage = AllocateRecords<CollisionItem>(count);
  pointers = AllocateRecords<CollisionItem*>(count);
  // One of the two may have succeeded, so Free drops it too.
  if (storage == nullptr || pointers == nullptr) {
    Free();
    LogError(kErrorOutOfMemory);
    return false;
  }
  // A borrowed view: pointers keeps ownership, and itemCount stays 0 here.
  items = pointers.get();
  return true;
}

bool CollisionSet::Allocate(int count) {
  if (!Reserve(count)) return false;
  for (int i = 0; i < count; ++i) pointers[i] = std::construct_at(Slot(i));
  // A negative count passes Reserve, so it is clamped here.
  itemCount = std::max(count, 0);
  return true;
}

void CollisionSet::Free() {
  items = nullptr;
  itemCount = 0;
  pointers.reset();
  storage.reset();
}

void InstanceSphere(const Matrix3& tm, const Point3& collisionCentre, float collisionRadius,
                    Point3& centre, float& radius) {
  const float xyLengthSquared = tm.GetRow(0).LengthSquared() + tm.GetRow(1).LengthSquared();
  centre = collisionCentre * tm;
  // Rows of length 1 and collisionRadius 10 give sqrt(2) * 10 * 0.5, about 7.07.
  radius = std::sqrt(xyLengthSquared) * collisionRadius * 0.5f;
}

void SetInstanceSphere(CollisionItem& item, const Matrix3& tm, const Point3& collisionCentre,
                       float collisionRadius, float penetration, bool generates,
                       int32_t* removedFlag) {
  InstanceSphere(tm, collisionCentre, collisionRadius, item.centre, item.radius);
  item.penetration = penetration;
  item.generates = generates ? 1 : 0;
  item.removedFlag = removedFlag;
}

void SetCollisionObjectSphere(CollisionItem& item, const Matrix3& objectTm, float radius,
                              float penetration) {
  const float xyLengthSquared =
      objectTm.GetRow(0).LengthSquared() + objectTm.GetRow(1).LengthSquared();
  item.centre = objectTm.GetTrans();
  // Halving inside the root averages the squared lengths: rows of length 2 and radius 10 give
  // sqrt(8 * 0.5) * 10 = 20.
  item.radius = std::sqrt(xyLengthSquared * 0.5f) * radius;
  item.penetration = penetration;
  item.generates = 1;
  item.removedFlag = nullptr;
}

}  // namespace verrandor
