// The colours the colour-variation map gives the instances a renderer tells it of: the blend of
// draws seeded by the instance seed plus the map's Seed, against colours worked out by hand.
#include <gtest/gtest.h>

#include <climits>

#include "host/rand_testing.h"
#include "map_test_support.h"
#include "maps/verrandor_tex.h"
#include "maps/verrandor_tex_class_desc.h"
#include "support/color_variation_cases.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

using color_variation_cases::ByHandCase;
using map_test::InstanceQueryContext;

class VerrandorTexColours : public FreshHost {
 protected:
  void TearDown() override {
    map->DeleteThis();
    FreshHost::TearDown();
  }
  // The map's parameters as a case has them, read by an Update.
  void Set(const ByHandCase& c, int seed) {
    IParamBlock2* block = map->pblock;
    for (int i = 0; i < kColorExpColors; ++i) {
      block->SetValue(kTexColor, 0, color_variation_cases::kColors[i], i);
      block->SetValue(kTexAmount, 0, c.amounts[i], i);
    }
    block->SetValue(kTexMixContrast, 0, c.mixContrast);
    block->SetValue(kTexSeed, 0, seed);
    block->SetValue(kTexUseObjectColor, 0, c.useObjectColor);
    block->SetValue(kTexMixWithRnd, 0, c.mixWithRnd);
    block->SetValue(kTexMixValue, 0, c.mixValue);
    Interval valid = FOREVER;
    map->Update(0, valid);
  }
  AColor Instance(int32_t instanceSeed, const Color& instanceColor = Color()) {
    InstanceQueryContext sc(Point3(instanceColor.r, instanceColor.g, instanceColor.b), instanceSeed);
    return map->EvalColor(sc);
  }

  VerrandorTex* map = new VerrandorTex;
};

TEST_F(VerrandorTexColours, TheBlendOfTheInstancesDrawsWorkedOutByHand) {
  const struct {
    int32_t instanceSeed, seed;
  } seeds[] = {{7, 12345}, {-20, 5}, {INT_MAX, 2}};
  for (const ByHandCase& c : color_variation_cases::ByHandCases())
    for (const auto& s : seeds) {
      SCOPED_TRACE(testing::Message() << c.name << ", instance seed " << s.instanceSeed << ", Seed " << s.seed);
      Set(c, s.seed);
      rand_testing::ScopedRandScript script(color_variation_cases::Draws(c));
      const AColor got = Instance(s.instanceSeed, c.instanceColor);
      EXPECT_NEAR(got.r, c.expected.r, 1e-6f);
      EXPECT_NEAR(got.g, c.expected.g, 1e-6f);
      EXPECT_NEAR(got.b, c.expected.b, 1e-6f);
      EXPECT_EQ(got.a, 1.0f);
      // One generator seeded by the sum of both seeds, then nine draws.
      const std::vector<rand_testing::Record>& calls = script.Calls();
      ASSERT_EQ(calls.size(), 10u);
      EXPECT_EQ(calls[0].call, rand_testing::Call::Srand);
      EXPECT_EQ(calls[0].seed, color_variation_cases::SumSeed(s.instanceSeed, s.seed));
      for (size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].call, rand_testing::Call::Rand01) << i;
    }
}

// With the host's own draws: only the sum of the instance seed and the map's Seed counts, and
// a different sum gives a different colour.
TEST_F(VerrandorTexColours, TheSeedMovesEveryInstancesColour) {
  const ByHandCase& fourColours = color_variation_cases::ByHandCases()[0];
  Set(fourColours, 0);
  for (int i = 3; i < 6; ++i) map->pblock->SetValue(kTexAmount, 0, 1.5f, i);
  for (int32_t instanceSeed : {0, 100, 4711}) {
    SCOPED_TRACE(instanceSeed);
    std::vector<AColor> bySeed;
    for (int seed : {0, 1, 2, 12345}) {
      map->pblock->SetValue(kTexSeed, 0, seed);
      Interval valid = FOREVER;
      map->Update(0, valid);
      bySeed.push_back(Instance(instanceSeed));
      EXPECT_EQ(Instance(instanceSeed), bySeed.back()) << "the same instance, the same colour";
    }
    for (size_t a = 0; a < bySeed.size(); ++a)
      for (size_t b = a + 1; b < bySeed.size(); ++b) EXPECT_NE(bySeed[a], bySeed[b]) << a << " " << b;
    // Seed 12345 on instance seed s is Seed 0 on instance seed s + 12345.
    map->pblock->SetValue(kTexSeed, 0, 0);
    Interval valid = FOREVER;
    map->Update(0, valid);
    EXPECT_EQ(Instance(instanceSeed + 12345), bySeed[3]);
    EXPECT_EQ(Instance(instanceSeed + 1), bySeed[1]);
  }
}

}  // namespace
}  // namespace verrandor
