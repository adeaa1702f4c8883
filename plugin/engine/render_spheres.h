#pragma once
// The first pass of a render set whose instances take part in collisions (the render
// hand-off): every instance's collision sphere, written by the workers straight into the
// collision set's items, with the number of the candidate that gave it beside it. Once the
// collisions are resolved, the candidates whose instances survived are evaluated again for
// their records: a candidate gives the same instance every time, so only the survivors'
// records are ever written.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/collision_set.h"
#include "host/point3.h"

namespace verrandor {

// An instance as the first pass stages it.
struct RenderSphere {
  Point3 centre;
  float radius = 0.0f;
  int32_t candidate = 0;
};

// Slots for one object's spheres: its items of the collision set, their candidates and (when
// the object receives collisions) their removed flags, each flag cleared as its sphere is
// stored. Workers claim slots as they do in an instance buffer.
class RenderSphereBuffer {
 public:
  struct Switches {
    bool generates = false, receives = false;
    float penetration = 0.0f;
  };
  // capacity item slots from `items` on (each is constructed as it is stored), with as many
  // candidates and flags (flags only when the object receives).
  RenderSphereBuffer(CollisionItem* items, int32_t* candidates, int32_t* removed, int32_t capacity,
                     Switches switches)
      : capacity(capacity),
        items(items),
        candidates(candidates),
        removed(removed),
        switches(switches) {}

  int32_t ClaimSlots(int32_t n) { return count.fetch_add(n); }
  void Store(int32_t slot, const RenderSphere& sphere) {
    CollisionItem& item = *std::construct_at(&items[slot]);
    item.centre = sphere.centre;
    item.radius = sphere.radius;
    item.penetration = switches.penetration;
    item.generates = switches.generates ? 1 : 0;
    item.removedFlag = nullptr;
    if (switches.receives) {
      removed[slot] = 0;
      item.removedFlag = &removed[slot];
    }
    candidates[slot] = sphere.candidate;
  }
  // How many spheres the workers wrote.
  int32_t Size() const { return std::min(capacity, count.load()); }

  const int32_t capacity;

 private:
  std::atomic<int32_t> count{0};
  CollisionItem* items;
  int32_t* candidates;
  int32_t* removed;
  Switches switches;
};

}  // namespace verrandor
