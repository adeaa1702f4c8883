#pragma once
// Colours of the colour-variation blend worked out by hand: for draws scripted into the host's
// random generator, the weights amount / draw, scaled so that the largest is 1, raised to the
// mix contrast and normalised, mix the eight colours; the combined mode raises the instance
// colour (at most 1) to (-ln blend) ^ mixValue. Shared by the tests of the colour-variation
// map and of the V-Ray connector's EvalColorExp.
#include <cstdint>
#include <vector>

#include "host/color.h"
#include "proxy/color_exp_params.h"

namespace color_variation_cases {

// The eight colours of every case.
inline const Color kColors[8] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1),          Color(1, 1, 0),
                                 Color(0, 1, 1), Color(1, 0, 1), Color(0.5f, 0.5f, 0.5f), Color(0.25f, 0.5f, 1)};

struct ByHandCase {
  const char* name;
  float amounts[8];
  float draws[8];  // the eight draws after the one that goes unused
  float mixContrast;
  int32_t useObjectColor, mixWithRnd;
  float mixValue;
  Color instanceColor;
  Color expected;
};

inline const std::vector<ByHandCase>& ByHandCases() {
  static const std::vector<ByHandCase> cases = {
      // Weights 2, 8 and 5 scale to 1/4, 1 and 5/8, which sum to 15/8.
      {"three colours, contrast 1",
       {1, 2, 0, 0, 0, 0, 0, 4},
       {0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.8f},
       1.0f, 0, 0, 0.5f, Color(), Color(13.0f / 60.0f, 0.7f, 1.0f / 3.0f)},
      // Squared: 1/16, 1 and 25/64, that is 4/93, 64/93 and 25/93.
      {"three colours, contrast 2",
       {1, 2, 0, 0, 0, 0, 0, 4},
       {0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.8f},
       2.0f, 0, 0, 0.5f, Color(), Color(10.25f / 93.0f, 76.5f / 93.0f, 25.0f / 93.0f)},
      // Amounts of 0 and below weigh nothing, however small their draws: 4 and 2 remain.
      {"amounts of 0 and below",
       {-1, 0, 3, 1, 0, 0, 0, 0},
       {0.01f, 0.01f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
       1.0f, 0, 0, 0.5f, Color(), Color(1.0f / 3.0f, 1.0f / 3.0f, 2.0f / 3.0f)},
      // Weights 1 and 1/4 to the power 1/2: a blend of (2/3, 1/3, 0); the red channel is
      // 0.25 ^ ln(3/2), green 1 (the instance's 2 counts as 1), blue 0 (a blend channel of 0).
      {"combined with the instance colour",
       {1, 1, 0, 0, 0, 0, 0, 0},
       {0.2f, 0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
       0.5f, 1, 1, 1.0f, Color(0.25f, 2.0f, 0.5f), Color(0.5700142f, 1.0f, 0.0f)},
      {"the instance colour alone, unclamped",
       {1, 1, 0, 0, 0, 0, 0, 0},
       {0.2f, 0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
       1.0f, 1, 0, 0.5f, Color(3.0f, 0.5f, 0.0f), Color(3.0f, 0.5f, 0.0f)},
  };
  return cases;
}

// The scripted draws of a case: the unused one first.
inline std::vector<float> Draws(const ByHandCase& c) {
  std::vector<float> draws{0.5f};
  draws.insert(draws.end(), std::begin(c.draws), std::end(c.draws));
  return draws;
}

inline ColorExpParams Params(const ByHandCase& c, int32_t seed) {
  ColorExpParams params{};
  for (int i = 0; i < 8; ++i) {
    params.colors[i] = kColors[i];
    params.amounts[i] = c.amounts[i];
  }
  params.mixContrast = c.mixContrast;
  params.seed = seed;
  params.useObjectColor = c.useObjectColor;
  params.mixWithRnd = c.mixWithRnd;
  params.mixValue = c.mixValue;
  return params;
}

// The generator's seed for an instance: the instance seed plus the map's Seed, wrapping at
// 32 bits.
inline int32_t SumSeed(int32_t instanceSeed, int32_t seed) {
  return static_cast<int32_t>(static_cast<uint32_t>(instanceSeed) + static_cast<uint32_t>(seed));
}

}  // namespace color_variation_cases
