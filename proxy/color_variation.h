#pragma once
// The colour-variation arithmetic that the colour-variation map, the V-Ray connector's
// EvalColorExp and the mental ray colour shader share: eight colours mixed with random
// weights drawn from a seed, optionally combined with an instance's own colour.
//
// Where the formulas give no number, one defined colour for all of them: with no amount
// above 0 (or weights that do not sum to a positive finite number) the blend is black; in
// the combined mode a blend channel of 1 or more takes the formula's limit as the channel
// approaches 1 from below (1, or the instance channel when mixValue is 0); a channel that is
// still not a number (only parameters outside their ranges get there) is 0.
//
// Everything lives on the caller's stack: render threads call these at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "host/rand_generator.h"
#include "proxy/color_exp_params.h"

namespace color_variation {

constexpr int kColors = 8;

// Seeds the generator with instanceSeed + seed (wrapping at 32 bits) and draws the one
// number that goes unused.
inline void SeedBlend(RandGenerator& rng, int32_t instanceSeed, int32_t seed) {
  rng.srand(static_cast<int32_t>(static_cast<uint32_t>(instanceSeed) + static_cast<uint32_t>(seed)));
  rng.Rand01();
}

// The eight weights of the generator's next eight draws: each amount divided by its draw (in
// the precision Division: float for the map and the V-Ray connector, double for the mental ray
// shader), scaled so that the largest is 1, raised to mixContrast and normalised to sum 1, in
// double precision; an amount of 0 or less weighs 0. False, with zero weights, when no
// weight is defined.
template <typename Division = float>
inline bool BlendWeights(RandGenerator& rng, const float amounts[kColors], float mixContrast, float weights[kColors]) {
  static_assert(std::is_same_v<Division, float> || std::is_same_v<Division, double>);
  double w[kColors];
  double largest = 0.0;
  for (int i = 0; i < kColors; ++i) {
    const Division draw = static_cast<Division>(rng.Rand01());
    w[i] = static_cast<double>(static_cast<Division>(amounts[i]) / draw);
    if (w[i] > largest) largest = w[i];
  }
  const double toLargest = 1.0 / largest;
  double sum = 0.0;
  for (int i = 0; i < kColors; ++i) {
    w[i] = amounts[i] > 0.0f ? std::exp(std::log(w[i] * toLargest) * static_cast<double>(mixContrast)) : 0.0;
    sum += w[i];
  }
  const bool defined = sum > 0.0 && std::isfinite(sum);
  const double toSum = defined ? 1.0 / sum : 0.0;
  for (int i = 0; i < kColors; ++i) weights[i] = defined ? static_cast<float>(w[i] * toSum) : 0.0f;
  return defined;
}

// The weighted sum of the colours, channel by channel in colour order, in float.
inline Color MixColors(const float weights[kColors], const Color colors[kColors]) {
  Color mixed;
  for (int i = 0; i < kColors; ++i) {
    mixed.r += weights[i] * colors[i].r;
    mixed.g += weights[i] * colors[i].g;
    mixed.b += weights[i] * colors[i].b;
  }
  return mixed;
}

// The blend of the generator's next eight draws; black when no weight is defined.
template <typename Division = float>
inline Color Blend(RandGenerator& rng, const ColorExpParams& params) {
  float weights[kColors];
  if (!BlendWeights<Division>(rng, params.amounts, params.mixContrast, weights)) return Color();
  return MixColors(weights, params.colors);
}

// One channel of the combined mode: the instance channel (at most 1) raised to
// (-ln blend) ^ mixValue, in float; 0 when either channel is 0 or less.
inline float CombinedChannel(float blend, float instance, float mixValue) {
  const float k = std::min(instance, 1.0f);
  if (!(blend > 0.0f) || !(k > 0.0f)) return 0.0f;
  if (blend >= 1.0f) return mixValue > 0.0f ? 1.0f : k;
  return std::exp(std::exp(std::log(-std::log(blend)) * mixValue) * std::log(k));
}

// Not-a-number channels as 0.
inline Color Defined(Color c) {
  for (float* channel : {&c.r, &c.g, &c.b})
    if (std::isnan(*channel)) *channel = 0.0f;
  return c;
}

// The colour of an instance with the given seed and colour, alpha 1; Division as for
// BlendWeights.
template <typename Division = float>
inline AColor InstanceColor(const ColorExpParams& params, int32_t instanceSeed, const Color& instanceColor) {
  RandGenerator rng;
  SeedBlend(rng, instanceSeed, params.seed);
  const Color blend = Blend<Division>(rng, params);
  Color result = blend;
  if (params.useObjectColor && !params.mixWithRnd) {
    result = instanceColor;
  } else if (params.useObjectColor) {
    result = Color(CombinedChannel(blend.r, instanceColor.r, params.mixValue),
                   CombinedChannel(blend.g, instanceColor.g, params.mixValue),
                   CombinedChannel(blend.b, instanceColor.b, params.mixValue));
  }
  return AColor(Defined(result), 1.0f);
}

}  // namespace color_variation
