#pragma once
// Rays and their hits.
#include <limits>

#include "trace/affine.h"

namespace trace {

struct Ray {
  DVector origin;
  Vector dir;  // need not be unit length; distances are in its units
  float tmin = 0.0f;
  float tmax = std::numeric_limits<float>::infinity();
  float time = 0.0f;
};

// A hit: the instance (in the order of addInstance), its face, the barycentric weights of the
// face's corners 1 and 2, the distance along the ray and the face's geometric normal in the
// mesh's own space (not unit length). Faces are hit from both sides.
struct Hit {
  int instance = -1;  // -1: nothing was hit
  int face = -1;
  float u = 0.0f, v = 0.0f;
  float t = 0.0f;
  Vector meshNormal;
};

constexpr int kPacketSize = 8;

}  // namespace trace
