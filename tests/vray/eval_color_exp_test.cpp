// EvalColorExp: the colour of a hit from the seed and colour of the scattered instance hit,
// for the colour-variation map's parameters.
#include <gtest/gtest.h>

#include <climits>

#include "connector_test_support.h"
#include "eval_color_exp.h"
#include "host/rand_testing.h"
#include "proxy/color_variation.h"
#include "support/color_variation_cases.h"
#include "vray/ray_context.h"
#include "vray/ray_server.h"

namespace {

using namespace connector_test;
using namespace lumivane;
using namespace VUtils;

ColorExpParams TwoColors() {
  ColorExpParams params{};
  params.colors[0] = Color(1, 0, 0);
  params.colors[1] = Color(0, 0, 1);
  params.amounts[0] = params.amounts[1] = 1.0f;
  params.mixContrast = 1.0f;
  params.seed = 12345;
  params.mixValue = 0.5f;
  return params;
}

AColor Eval(ShadeContext& sc, const ColorExpParams& params) {
  AColor result(5, 5, 5, 5);
  EXPECT_EQ(EvalColorExp(&result, &sc, &params), &result);
  return result;
}

// Three scattered instances of one quad, 10 units apart, with their own seeds and colours.
class EvalColorExpTest : public ConnectorTest {
 protected:
  void SetUp() override {
    ConnectorTest::SetUp();
    source = AddSource(vray_test::PlaneMesh(2));
    Fake().records = {Record(source, TransMatrix(Point3(0, 0, 0)), 0, 7),
                      Record(source, TransMatrix(Point3(10, 0, 0)), 0, 8),
                      Record(source, TransMatrix(Point3(20, 0, 0)), 0, static_cast<int>(source->GetHandle()))};
    const float colors[3][3] = {{0.25f, 2.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {0.36f, 0.36f, 0.36f}};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) Fake().records[i].instanceColor[k] = colors[i][k];
    CompileFrame(source);
  }

  INode* source = nullptr;
};

TEST_F(EvalColorExpTest, AContextThatIsNotVRaysAnswersTransparentBlack) {
  ShadeContext scanline;
  const ColorExpParams params = TwoColors();
  EXPECT_EQ(Eval(scanline, params), AColor(0, 0, 0, 0));
  VRayContext rc = HitFromAbove(0.5f, 0.5f);
  EXPECT_EQ(rc.ClassID(), VRAY_SHADECONTEXT_CLASS_ID);
  AColor result(5, 5, 5, 5);
  EXPECT_EQ(*EvalColorExp(&result, &rc, nullptr), AColor(0, 0, 0, 0));
  EXPECT_EQ(EvalColorExp(nullptr, &rc, &params), nullptr);
}

TEST_F(EvalColorExpTest, EachInstanceKeepsItsColourAndInstancesDiffer) {
  const ColorExpParams params = TwoColors();
  VRayContext firstHit = HitFromAbove(0.5f, 0.5f), sameInstance = HitFromAbove(-0.7f, 0.2f), secondHit = HitFromAbove(10.5f, 0.5f);
  const AColor first = Eval(firstHit, params);
  EXPECT_EQ(Eval(sameInstance, params), first) << "another point, same instance";
  EXPECT_EQ(first, color_variation::InstanceColor(params, 7, Color()));
  const AColor second = Eval(secondHit, params);
  EXPECT_EQ(second, color_variation::InstanceColor(params, 8, Color()));
  EXPECT_NE(first, second);
}

TEST_F(EvalColorExpTest, ASingleAmountGivesExactlyItsColourWhateverTheSeed) {
  for (float contrast : {0.01f, 1.0f, 1000.0f})
    for (int32_t seed : {0, 99, INT_MAX}) {
      ColorExpParams params{};
      params.colors[3] = Color(0.1f, 0.8f, 0.3f);
      params.amounts[3] = 40.0f;
      params.mixContrast = contrast;
      params.seed = seed;
      for (float x : {0.5f, 10.5f, 20.5f}) {
        VRayContext rc = HitFromAbove(x, 0.5f);
        EXPECT_EQ(Eval(rc, params), AColor(0.1f, 0.8f, 0.3f, 1)) << contrast << " " << seed << " " << x;
      }
    }
}

TEST_F(EvalColorExpTest, TheInstanceColourComesBackUnclampedOrCombined) {
  ColorExpParams params{};
  params.colors[0] = Color(0.5f, 0.5f, 0.5f);
  params.amounts[0] = 1.0f;
  params.mixContrast = 1.0f;
  params.useObjectColor = 1;
  VRayContext rc = HitFromAbove(0.5f, 0.5f);
  EXPECT_EQ(Eval(rc, params), AColor(0.25f, 2.0f, 0.0f, 1));
  params.mixWithRnd = 1;
  const struct {
    float mixValue, red;
  } cases[] = {{1.0f, 0.3825461f}, {0.5f, 0.3153205f}, {0.0f, 0.25f}};
  for (const auto& c : cases) {
    params.mixValue = c.mixValue;
    const AColor got = Eval(rc, params);
    EXPECT_NEAR(got.r, c.red, 1e-6f) << c.mixValue;
    EXPECT_EQ(got.g, 1.0f) << "an instance channel above 1 counts as 1";
    EXPECT_EQ(got.b, 0.0f);
    EXPECT_EQ(got.a, 1.0f);
  }
}

// The hit entry's seed plus the map's Seed seeds the generator, whose draws (scripted here)
// give the colours worked out by hand; the entry's colour joins in as the case asks.
TEST_F(EvalColorExpTest, TheBlendOfTheHitInstanceWorkedOutByHand) {
  const struct {
    float x;
    int entry, seed;
  } hits[] = {{0.5f, 0, 12345}, {10.5f, 1, -20}, {-0.5f, 0, 0}};
  for (const color_variation_cases::ByHandCase& c : color_variation_cases::ByHandCases())
    for (const auto& h : hits) {
      SCOPED_TRACE(testing::Message() << c.name << ", entry " << h.entry << ", Seed " << h.seed);
      float* entryColor = framed->primitives[h.entry].instanceColor;
      entryColor[0] = c.instanceColor.r;
      entryColor[1] = c.instanceColor.g;
      entryColor[2] = c.instanceColor.b;
      VRayContext rc = HitFromAbove(h.x, 0.5f);
      const ColorExpParams params = color_variation_cases::Params(c, h.seed);
      rand_testing::ScopedRandScript script(color_variation_cases::Draws(c));
      const AColor got = Eval(rc, params);
      EXPECT_NEAR(got.r, c.expected.r, 1e-6f);
      EXPECT_NEAR(got.g, c.expected.g, 1e-6f);
      EXPECT_NEAR(got.b, c.expected.b, 1e-6f);
      EXPECT_EQ(got.a, 1.0f);
      const std::vector<rand_testing::Record>& calls = script.Calls();
      ASSERT_EQ(calls.size(), 10u) << "a seeding and nine draws";
      EXPECT_EQ(calls[0].call, rand_testing::Call::Srand);
      EXPECT_EQ(calls[0].seed, color_variation_cases::SumSeed(framed->primitives[h.entry].seed, h.seed));
    }
}

// With the host's own draws: the Seed moves the colour of every instance, and only the sum of
// the entry's seed (7 and 8 here) and the Seed counts.
TEST_F(EvalColorExpTest, TheMapsSeedMovesTheColourOfTheHitInstance) {
  ColorExpParams params = TwoColors();
  for (int i = 2; i < 6; ++i) {
    params.colors[i] = Color(0.1f * static_cast<float>(i), 0.3f, 0.9f - 0.1f * static_cast<float>(i));
    params.amounts[i] = 2.0f;
  }
  VRayContext first = HitFromAbove(0.5f, 0.5f), second = HitFromAbove(10.5f, 0.5f);
  std::vector<AColor> bySeed;
  for (int32_t seed : {0, 1, 2, 12345}) {
    params.seed = seed;
    bySeed.push_back(Eval(first, params));
  }
  for (size_t a = 0; a < bySeed.size(); ++a)
    for (size_t b = a + 1; b < bySeed.size(); ++b) EXPECT_NE(bySeed[a], bySeed[b]) << a << " " << b;
  params.seed = 0;
  EXPECT_EQ(Eval(second, params), bySeed[1]) << "seed 8 + 0 is seed 7 + 1";
  params.seed = 1;
  EXPECT_EQ(Eval(second, params), bySeed[2]) << "seed 8 + 1 is seed 7 + 2";
}

TEST_F(EvalColorExpTest, AnObjectThatIsNotScatteredUsesItsNodeHandleAndGrey) {
  // A hit primitive of the renderer's own, with the source node as the shaded node.
  StaticMeshInterfacePrimitive own;
  InstanceShadeData shadeData{source, 0};
  VRayContext rc(&core, 0, 0);
  rc.rayresult.primitive = &own;
  rc.rayresult.extra = &shadeData;
  const ColorExpParams params = TwoColors();
  // The third instance has the node's handle as its seed and 0.36 grey.
  VRayContext onInstance = HitFromAbove(20.5f, 0.5f);
  EXPECT_EQ(Eval(rc, params), Eval(onInstance, params));
  ColorExpParams objectColor = params;
  objectColor.useObjectColor = 1;
  EXPECT_EQ(Eval(rc, objectColor), AColor(0.36f, 0.36f, 0.36f, 1));

  rc.rayresult.primitive = nullptr;  // nothing hit at all
  EXPECT_EQ(Eval(rc, objectColor), AColor(0.36f, 0.36f, 0.36f, 1));
}

}  // namespace
