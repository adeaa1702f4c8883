#pragma once
// The spheres of one collision resolution. A builder (render set, preview set, collapse,
// conversion, object generation) allocates a set, fills one item per instance that takes part
// and one per collision-object node, calls Resolve, drops the instances whose removed flag came
// out set, and frees the set.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/record_array.h"
#include "host/matrix3.h"
#include "host/point3.h"

namespace verrandor {

// One sphere. Not copyable: `decided` is shared between the resolution's threads.
struct CollisionItem {
  std::atomic<int32_t> decided{0};  // set once the item's fate is settled in a resolution
  int32_t generates = 0;            // non-zero: this sphere can remove others
  int32_t* removedFlag = nullptr;   // the builder's flag of the instance; null: never removed
  Point3 centre;                    // world position
  float radius = 0.0f;              // world units
  float penetration = 0.0f;         // allowed penetration factor, 0 to 1
  float jitter = 0.0f;              // the item's random value in (0, 1), from the pre-pass
};

class CollisionSet {
 public:
  CollisionSet() = default;
  ~CollisionSet() { Free(); }
  CollisionSet(const CollisionSet&) = delete;
  CollisionSet& operator=(const CollisionSet&) = delete;

  // Makes count zeroed items (radius 0, no flag, not generating) and the array pointing at
  // them, replacing what the set held. Out of memory: logs error 6 and leaves the set empty.
  bool Allocate(int count);

  // Makes room for count items without making them, replacing what the set held: Slot(i) is
  // the storage of item i, which the builder constructs (std::construct_at) before it points
  // items[j] at it and counts it in itemCount. A large set so costs only the items filled,
  // and its builder's threads can make them. Out of memory: logs error 6 and leaves the set
  // empty.
  bool Reserve(int count);
  CollisionItem* Slot(int i) { return &storage[i]; }

  // Settles the removed flags: an item with a flag gets 1 exactly when a strictly larger,
  // generating, surviving sphere overlaps it by more than the two penetrations allow. Changes
  // the items (radius, jitter, decided, the order of `items`) and the flags, nothing else.
  void Resolve();

  // Deletes the items and the array.
  void Free();

  int32_t itemCount = 0;
  CollisionItem** items = nullptr;

 private:
  RecordArray<CollisionItem> storage;
  RecordArray<CollisionItem*> pointers;
};

// The sphere of one scattered instance: the source's object-space collision sphere carried by
// the instance transform tm. The radius follows the X and Y rows of tm.
void InstanceSphere(const Matrix3& tm, const Point3& collisionCentre, float collisionRadius,
                    Point3& centre, float& radius);
// ... as an item, with the switches of the instance's object.
void SetInstanceSphere(CollisionItem& item, const Matrix3& tm, const Point3& collisionCentre,
                       float collisionRadius, float penetration, bool generates,
                       int32_t* removedFlag);

// The sphere of one node of a collision object, from the node's object transform and the
// object's Radius and Penetration: a node scaled uniformly by s gives s * radius; Z scale does
// not enter. It always generates and is never removed.
void SetCollisionObjectSphere(CollisionItem& item, const Matrix3& objectTm, float radius,
                              float penetration);

}  // namespace verrandor
