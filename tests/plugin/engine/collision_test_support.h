#pragma once
// A small builder for collision tests: one item per sphere and one removed flag per sphere,
// as the instance sets fill them.
#include <cstdint>
#include <vector>

#include "engine/collision_set.h"
#include "host/point3.h"
#include "win/win_testing.h"

namespace collision_testing {

struct Sphere {
  Point3 centre;
  float radius = 0.0f;
  bool generates = true;
  bool receives = true;  // has a removed flag
  float penetration = 0.0f;
};

class Resolution {
 public:
  // extraItems more items follow the spheres' items, zeroed, for the test to fill.
  explicit Resolution(const std::vector<Sphere>& spheres, int extraItems = 0)
      : flags(spheres.size(), 0) {
    set.Allocate(static_cast<int>(spheres.size()) + extraItems);
    for (size_t i = 0; i < spheres.size(); ++i) {
      verrandor::CollisionItem& item = *set.items[i];
      item.centre = spheres[i].centre;
      item.radius = spheres[i].radius;
      item.generates = spheres[i].generates ? 1 : 0;
      item.penetration = spheres[i].penetration;
      item.removedFlag = spheres[i].receives ? &flags[i] : nullptr;
    }
  }

  // Resolves and answers the flags, one per sphere.
  std::vector<int32_t> Run() {
    set.Resolve();
    return flags;
  }

  verrandor::CollisionSet set;
  std::vector<int32_t> flags;
};

// The processor count that GetSystemInfo reports while the object lives.
class ScopedProcessorCount {
 public:
  explicit ScopedProcessorCount(DWORD count) { win_testing::SetProcessorCountOverride(count); }
  ~ScopedProcessorCount() { win_testing::SetProcessorCountOverride(0); }
  ScopedProcessorCount(const ScopedProcessorCount&) = delete;
  ScopedProcessorCount& operator=(const ScopedProcessorCount&) = delete;
};

}  // namespace collision_testing
