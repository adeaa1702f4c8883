#pragma once
// Where in time a scattered instance of an animated source is rendered: its animation sample
// and the owner's animation settings (offsets, speed, wrap type) give a scene time for a host
// object and a frame for a mesh file.
#include <cstdint>

#include "host/interval.h"
#include "proxy/scatter_proxy.h"

namespace lumivane {

// Wraps a into [0, length]: type 0 loops, 1 ping-pongs, 2 holds at the ends (single); any
// other type gives 0. A length of 0 gives a for a loop, -a for a ping-pong when a > 0 (else
// a), and 0 for a single.
double WrapTime(double a, double length, int32_t type);

// Every conversion of a time or frame from double to a whole number: truncation toward zero,
// saturated at the ends of the 32-bit range; not a number gives 0.
int32_t TruncateToInt(double value);

// The scene time at which a host object is rendered for a record of animation sample
// animSample at render time t.
TimeValue HostSampleTime(const ScatterAnimSettings& anim, int32_t animSample, TimeValue t);
// The frame of a mesh file of frameCount frames (more than one) for the same record.
float ProxySampleFrame(const ScatterAnimSettings& anim, int32_t animSample, TimeValue t, int frameCount);

}  // namespace lumivane
