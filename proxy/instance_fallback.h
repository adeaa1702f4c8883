#pragma once
// What the per-instance colour of a hit is when the hit is not on a scattered instance (or
// its instance cannot be read): the seed is the handle of the hit's node (0 when no node is
// known) and the instance colour 0.36 grey. Both renderers' colour paths use it.
#include <cstdint>

#include "host/color.h"

namespace instance_fallback {

inline constexpr float kGrey = 0.36f;

struct InstanceValues {
  int32_t seed = 0;
  Color color;
};

inline InstanceValues NotScattered(uint32_t nodeHandle) {
  return {static_cast<int32_t>(nodeHandle), Color(kGrey, kGrey, kGrey)};
}

}  // namespace instance_fallback
