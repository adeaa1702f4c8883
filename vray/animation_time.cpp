/*
 * Turns a render time into the time or frame at which an animated source is sampled. Both entry
 * points blend the two offsets by the sample's fraction, subtract the blend from the time and fold
 * the result with WrapTime. Host times wrap over the offset range, mesh file frames over the
 * file's own frames.
 */
#include "animation_time.h"

#include <cmath>
#include <limits>

namespace lumivane {

namespace {
// The fraction of the offset range at which a sample starts; settings without samples (the
// object plug-in always gives at least one) count as one sample.
float SampleFraction(const ScatterAnimSettings& anim, int32_t animSample) {
  return anim.samples >= 1 ? static_cast<float>(animSample) / static_cast<float>(anim.samples) : 0.0f;
}
}  // namespace

// The range checks come first because casting NaN or an out-of-range double to an integer is
// undefined.
int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double WrapTime(double a, double length, int32_t type) {
  const double b = length;
  if (b == 0.0) {
    switch (type) {
      case 0: return a;
      case 1: return a > 0.0 ? -a : a;
      default: return 0.0;
    }
  }
  switch (type) {
    case 0: {
      // The extra step below zero keeps negative input in range: with b = 10, -3 gives 7, but -10
      // gives 10 where 10 gives 0.
      const double n = std::trunc(a / b) - (a < 0.0 ? 1.0 : 0.0);
      return a - n * b;
    }
    case 1: {
      const double n = std::trunc(a / b * 0.5) - (a < 0.0 ? 1.0 : 0.0);
      const double folded = a - n * b * 2.0;
      // The second half runs backwards: with b = 10, 13 gives 7.
      return folded > b ? 2.0 * b - folded : folded;
    }
    case 2: return a < 0.0 ? 0.0 : (a > b ? b : a);
    default: return 0.0;
  }
}

TimeValue HostSampleTime(const ScatterAnimSettings& anim, int32_t animSample, TimeValue t) {
  const float f = SampleFraction(anim, animSample);
  const float startPart = (1.0f - f) * static_cast<float>(anim.offsetFrom);
  const float endPart = f * static_cast<float>(anim.offsetTo);
  // Speed scales only t here, not the offsets.
  const double s = TruncateToInt(static_cast<double>(t) * anim.speed - startPart - endPart);
  const double length = static_cast<double>(anim.offsetTo) - static_cast<double>(anim.offsetFrom);
  return TruncateToInt(WrapTime(s, length, anim.type) + anim.offsetFrom);
}

float ProxySampleFrame(const ScatterAnimSettings& anim, int32_t animSample, TimeValue t, int frameCount) {
  const float f = SampleFraction(anim, animSample);
  const float ticks = static_cast<float>(t) - (1.0f - f) * static_cast<float>(anim.offsetFrom) -
                      f * static_cast<float>(anim.offsetTo);
  // Speed also scales the offset here, unlike in HostSampleTime.
  double x = static_cast<double>(ticks) / GetTicksPerFrame() * anim.speed;
  if (anim.fractionalFrames == 0) x = std::trunc(x);
  // The length is the last frame's index, so a loop over 11 frames takes 10 to 0.
  return static_cast<float>(WrapTime(x, frameCount - 1, anim.type));
}

}  // namespace lumivane
