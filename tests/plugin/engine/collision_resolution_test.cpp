#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "collision_test_support.h"
#include "engine/collision_set.h"
#include "host/matrix3.h"
#include "host/rand_testing.h"

namespace {

using collision_testing::Resolution;
using collision_testing::ScopedProcessorCount;
using collision_testing::Sphere;
using verrandor::CollisionItem;

const CollisionItem& ItemOfFlag(const Resolution& r, size_t sphere) {
  for (int i = 0; i < r.set.itemCount; ++i)
    if (r.set.items[i]->removedFlag == &r.flags[sphere]) return *r.set.items[i];
  throw std::logic_error("no item has this flag");
}

TEST(CollisionResolve, ChainKeepsTheSmallestWhenTheMiddleIsRemoved) {
  // B overlaps A and is removed; C overlaps only B, which no longer counts.
  Resolution r({{Point3(0, 0, 0), 10}, {Point3(12, 0, 0), 5}, {Point3(18, 0, 0), 2}});
  EXPECT_EQ(r.Run(), (std::vector<int32_t>{0, 1, 0}));
}

TEST(CollisionResolve, SetsWithoutARemovalStayUnchanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<Sphere> spheres;
  } cases[] = {
      {"none", {}},
      {"one sphere", {{Point3(0, 0, 0), 10}}},
      {"two coincident spheres get equal jitter", {{Point3(5, 6, 7), 3}, {Point3(5, 6, 7), 3}}},
      {"apart", {{Point3(0, 0, 0), 10}, {Point3(20.5f, 0, 0), 10}, {Point3(0, 0, 40), 5}}},
      {"the larger does not generate", {{Point3(0, 0, 0), 10, false}, {Point3(1, 0, 0), 2}}},
      {"zero radius on zero radius", {{Point3(1, 1, 1), 0}, {Point3(1, 1, 1), 0}}},
      {"unusable spheres take no part",
       {{Point3(nan, 0, 0), 100},
        {Point3(0, 0, 0), -50},
        {Point3(1, 0, 0), 1e30f},
        {Point3(2, 0, 0), 1}}},
  };
  for (const auto& c : cases) {
    Resolution r(c.spheres);
    EXPECT_EQ(r.Run(), std::vector<int32_t>(c.spheres.size(), 0)) << c.name;
  }
  // A single sphere is not even jittered: the call returns at once.
  Resolution single({{Point3(1, 2, 3), 10}});
  single.Run();
  EXPECT_EQ(single.set.items[0]->radius, 10.0f);
}

TEST(CollisionResolve, EqualRadiiAtDifferentPlacesLeaveTheOneWithLargerJitter) {
  Resolution r({{Point3(0, 0, 0), 5}, {Point3(3, 1, 0), 5}});
  const auto flags = r.Run();
  EXPECT_EQ(flags[0] + flags[1], 1);
  const size_t survivor = flags[0] == 0 ? 0 : 1;
  EXPECT_GT(ItemOfFlag(r, survivor).jitter, ItemOfFlag(r, 1 - survivor).jitter);
}

TEST(CollisionResolve, CollisionObjectSphereRemovesAndIsNeverRemoved) {
  Resolution r({{Point3(101, 50, 0), 2},   // inside the collision sphere
                {Point3(100, 75, 0), 20},  // larger, overlaps the collision sphere only
                {Point3(130, 50, 0), 1}},  // outside
               1);
  // The collision object's node: scale 2, 2, 7 and Radius 3 give radius 6 at (100, 50, 0).
  CollisionItem& collisionSphere = *r.set.items[3];
  verrandor::SetCollisionObjectSphere(
      collisionSphere, ScaleMatrix(Point3(2, 2, 7)) * TransMatrix(Point3(100, 50, 0)), 3.0f, 0.0f);
  // Had the larger instance removed the collision sphere, the first would survive.
  EXPECT_EQ(r.Run(), (std::vector<int32_t>{1, 0, 0}));
}

TEST(CollisionResolve, NonGeneratingReceiverIsRemovedAndRemovesNothing) {
  Resolution r({{Point3(0, 0, 0), 30},          // generating, removes the passive one
                {Point3(35, 0, 0), 10, false},  // passive: overlaps both others
                {Point3(44, 0, 0), 3},          // inside the passive one only
                {Point3(80, 0, 0), 10, false},  // passive, as large as its neighbour
                {Point3(86, 0, 0), 10, false}});
  EXPECT_EQ(r.Run(), (std::vector<int32_t>{0, 1, 0, 0, 0}));
}

TEST(CollisionResolve, GeneratorThatDoesNotReceiveIsNeverRemoved) {
  // As an instance of an object with ReceiveCollisions off: it still removes smaller ones.
  Resolution r({{Point3(0, 0, 0), 30}, {Point3(20, 0, 0), 10, true, false}, {Point3(24, 0, 0), 2}});
  EXPECT_EQ(r.Run(), (std::vector<int32_t>{0, 0, 1}));
}

TEST(CollisionResolve, LongChainAlternates) {
  // Each sphere overlaps only its neighbours and is 2 % smaller than the previous one, more
  // than the jitter can make up: every second sphere survives.
  std::vector<Sphere> chain;
  float x = 0.0f, radius = 100.0f;
  for (int i = 0; i < 300; ++i) {
    chain.push_back({Point3(x, 0.5f * x, 0), radius});
    const float next = radius * 0.98f;
    x += 0.8f * (radius + next);
    radius = next;
  }
  std::vector<int32_t> expected(chain.size());
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = i % 2;
  for (DWORD processors : {1u, 3u, 8u}) {
    ScopedProcessorCount count(processors);
    EXPECT_EQ(Resolution(chain).Run(), expected) << processors << " processors";
  }
}

// With one processor the pre-pass runs on the calling thread, so the generator's calls can be
// scripted: each item draws rand() (discarded) and then u = Rand01().
class ScriptedJitter : public ::testing::Test {
 protected:
  ScopedProcessorCount oneProcessor{1};
};

TEST_F(ScriptedJitter, SeedsEachItemFromItsPositionAndGrowsItsRadiusByUPercent) {
  Resolution r({{Point3(1.5f, -2.25f, 4.0f), 10}, {Point3(300, 0, 0), 10}});
  rand_testing::ScopedRandScript script({0.9f, 0.25f, 0.9f, 0.75f});
  r.Run();
  float first = 4.0f * 0.2345f;
  first += -2.25f * 0.1234f;
  first += 1.5f;
  float second = 0.0f * 0.2345f;
  second += 0.0f * 0.1234f;
  second += 300.0f;
  const auto& calls = script.Calls();
  ASSERT_EQ(calls.size(), 6u);
  using rand_testing::Call;
  const Call expectedCalls[] = {Call::Srand, Call::Rand, Call::Rand01,
                                Call::Srand, Call::Rand, Call::Rand01};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(calls[i].call, expectedCalls[i]) << i;
  EXPECT_EQ(calls[0].seed, std::bit_cast<int32_t>(first));
  EXPECT_EQ(calls[3].seed, std::bit_cast<int32_t>(second));
  EXPECT_EQ(ItemOfFlag(r, 0).jitter, 0.25f);
  EXPECT_FLOAT_EQ(ItemOfFlag(r, 0).radius, 10.0f * 1.0025f);
  EXPECT_EQ(ItemOfFlag(r, 1).jitter, 0.75f);
  EXPECT_FLOAT_EQ(ItemOfFlag(r, 1).radius, 10.0f * 1.0075f);
}

TEST_F(ScriptedJitter, PenetrationLetsOverlapsUpToItsFractionSurvive) {
  // A large sphere (jitter 0.2) and a small one (jitter u = 0.5). The removal distance is
  // (1 - u * pLarge) * rLarge + (1 - u * pSmall) * rSmall with the jittered radii; out-of-range
  // penetrations count as the nearest end of 0 .. 1.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float largePenetration, smallPenetration;
    float reachFactorLarge, reachFactorSmall;  // 1 - u * p for each
  } cases[] = {
      {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.5f, 0.5f},  {0.5f, 0.0f, 0.75f, 1.0f},
      {0.0f, 1.0f, 1.0f, 0.5f}, {2.0f, -1.0f, 0.5f, 1.0f}, {nan, 0.6f, 1.0f, 0.7f},
  };
  const float largeRadius = 10.0f * 1.002f, smallRadius = 4.0f * 1.005f;
  for (const auto& c : cases) {
    const float reach = c.reachFactorLarge * largeRadius + c.reachFactorSmall * smallRadius;
    for (const auto& [distance, removed] :
         {std::pair{reach * 0.99f, 1}, std::pair{reach * 1.01f, 0}}) {
      Resolution r({{Point3(0, 0, 0), 10, true, true, c.largePenetration},
                    {Point3(distance, 0, 0), 4, true, true, c.smallPenetration}});
      rand_testing::ScopedRandScript script({0.5f, 0.2f, 0.5f, 0.5f});
      EXPECT_EQ(r.Run(), (std::vector<int32_t>{0, removed}))
          << "penetrations " << c.largePenetration << ", " << c.smallPenetration << " at "
          << distance;
    }
  }
}

}  // namespace
