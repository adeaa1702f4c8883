// The colour-variation arithmetic the map, the V-Ray connector and the mental ray shader share.
#include "proxy/color_variation.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using namespace color_variation;

// Pins down the shared colour arithmetic, partly with expected numbers and partly with a second
// generator that replays the same draws. The tests go from SeedBlend and BlendWeights, which deal
// with the random draws and the weights, to CombinedChannel and InstanceColor, which produce the
// resulting colour. OneColor gives a single slot an amount and fills the other slots with (9, 9,
// 9), so a colour leaking in from an unused slot would show at once.
ColorExpParams OneColor(int index, const Color& color, float contrast = 1.0f, int32_t seed = 12345) {
  ColorExpParams params{};
  for (Color& c : params.colors) c = Color(9, 9, 9);
  params.colors[index] = color;
  params.amounts[index] = 1.0f;
  params.mixContrast = contrast;
  params.seed = seed;
  params.mixValue = 0.5f;
  return params;
}

TEST(ColorVariation, TheSeedSumWrapsAndOneDrawGoesUnused) {
  RandGenerator wrapped, plain;
  // INT_MAX + 1 must wrap to INT_MIN. Both generators then throw away one draw, SeedBlend within
  // itself, so the next values match.
  SeedBlend(wrapped, INT_MAX, 1);
  plain.srand(INT_MIN);
  plain.Rand01();
  EXPECT_EQ(wrapped.Rand01(), plain.Rand01());
}

TEST(ColorVariation, EightDrawsMakeWeightsThatSumToOne) {
  const float amounts[8] = {1, 0, 2, 0.5f, 0, 0, 3, -1};
  RandGenerator rng, reference;
  rng.srand(77);
  reference.srand(77);
  float weights[8];
  ASSERT_TRUE(BlendWeights(rng, amounts, 1.0f, weights));
  // Slots with an amount of 0 or -1 use up a draw as well, so a slot's draw does not depend on the
  // other amounts.
  for (int i = 0; i < 8; ++i) reference.Rand01();
  EXPECT_EQ(rng.Rand01(), reference.Rand01()) << "exactly eight draws";
  float sum = 0;
  for (int i = 0; i < 8; ++i) sum += weights[i];
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  for (int i : {1, 4, 5, 7}) EXPECT_EQ(weights[i], 0.0f) << "an amount of 0 or less never shows";
}

TEST(ColorVariation, ContrastPushesTowardOneColourOrAnEvenMix) {
  const float amounts[8] = {1, 1, 1, 1, 0, 0, 0, 0};
  for (int seed = 0; seed < 20; ++seed) {
    RandGenerator sharp, even;
    sharp.srand(seed);
    even.srand(seed);
    float strong[8], weak[8];
    BlendWeights(sharp, amounts, 1000.0f, strong);
    BlendWeights(even, amounts, 0.01f, weak);
    float largest = 0.0f;
    for (int i = 0; i < 4; ++i) largest = std::max(largest, strong[i]);
    EXPECT_FLOAT_EQ(largest, 1.0f) << seed;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(weak[i], 0.25f, 0.01f) << seed;
  }
}

TEST(ColorVariation, ASingleAmountGivesExactlyItsColourForAnySeedAndContrast) {
  const Color color(0.3f, 0.71f, 0.05f);
  for (int index : {0, 3, 7})
    for (float contrast : {0.01f, 1.0f, 1000.0f})
      for (int32_t seed : {0, 1, -5, INT_MAX}) {
        const AColor got = InstanceColor(OneColor(index, color, contrast, seed), seed / 3, Color());
        EXPECT_EQ(got, AColor(color, 1.0f)) << index << " " << contrast << " " << seed;
      }
}

TEST(ColorVariation, TheCombinedModeRaisesTheInstanceColourToTheMix) {
  // The results fit instance to the power of e, where e is -ln(blend) to the power of mixValue.
  // For blend 0.5 and instance 0.25, mixValue 1 gives e = 0.693 and 0.3825, mixValue 0.5 gives e =
  // 0.833 and 0.3153, and mixValue 0 gives e = 1, the instance colour itself. An instance of 2
  // would give 1.62 and is held at 1.
  const struct {
    float blend, instance, mixValue, expected;
  } cases[] = {
      {0.5f, 0.25f, 1.0f, 0.3825461f}, {0.5f, 2.0f, 1.0f, 1.0f},   {0.5f, 0.0f, 1.0f, 0.0f},
      {0.5f, 0.25f, 0.5f, 0.3153205f}, {0.5f, 0.25f, 0.0f, 0.25f}, {0.0f, 0.25f, 0.5f, 0.0f},
      {-0.2f, 0.25f, 0.5f, 0.0f},      {0.5f, -1.0f, 0.5f, 0.0f},
      // No logarithm of a blend of 1 or more: the limit from below.
      {1.0f, 0.25f, 0.5f, 1.0f},       {1.5f, 0.25f, 0.5f, 1.0f},  {1.5f, 0.25f, 0.0f, 0.25f},
      {0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CombinedChannel(c.blend, c.instance, c.mixValue), c.expected, 1e-6f)
        << c.blend << " " << c.instance << " " << c.mixValue;

  // The mix is 0.5 in each channel, so red, green and blue repeat the first three rows above.
  ColorExpParams params = OneColor(2, Color(0.5f, 0.5f, 0.5f));
  params.useObjectColor = 1;
  params.mixWithRnd = 1;
  params.mixValue = 1.0f;
  const AColor got = InstanceColor(params, 4, Color(0.25f, 2.0f, 0.0f));
  EXPECT_NEAR(got.r, 0.3825461f, 1e-6f);
  EXPECT_EQ(got.g, 1.0f);
  EXPECT_EQ(got.b, 0.0f);
  EXPECT_EQ(got.a, 1.0f);
}

TEST(ColorVariation, WhatTheFormulasLeaveOpenGetsOneDefinedColour) {
  ColorExpParams none{};
  none.mixContrast = 1.0f;
  EXPECT_EQ(InstanceColor(none, 3, Color(0.2f, 0.2f, 0.2f)), AColor(0, 0, 0, 1)) << "no amount above 0";
  none.useObjectColor = 1;
  EXPECT_EQ(InstanceColor(none, 3, Color(0.2f, 5.0f, -1.0f)), AColor(0.2f, 5.0f, -1.0f, 1)) << "unclamped";

  // Parameters outside their ranges give no NaN either.
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite amount can turn a weight into infinity over infinity, and an infinite colour times
  // a weight of 0 is NaN too; neither may reach the result.
  ColorExpParams wild = OneColor(1, Color(inf, 0.5f, 0.5f));
  wild.amounts[2] = inf;
  const AColor a = InstanceColor(wild, 1, Color());
  wild = OneColor(1, Color(inf, 0.5f, 0.5f), 1.0f);
  wild.amounts[0] = 1.0f;
  const AColor b = InstanceColor(wild, 1, Color());
  wild.useObjectColor = wild.mixWithRnd = 1;
  wild.mixValue = 1000.0f;
  const AColor c = InstanceColor(wild, 1, Color(1, 1, 1));
  for (const AColor& got : {a, b, c})
    for (float channel : {got.r, got.g, got.b}) EXPECT_FALSE(std::isnan(channel));
}

}  // namespace
