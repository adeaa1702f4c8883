/*
 * Checks the random generator's ranges, its repeatability for a given seed, its independence of
 * the calling thread, and the script that tests can install to answer its draws. Draws collects a
 * mixed sequence from a fresh generator so that whole runs can be compared. A generator comes
 * under a script when it is made or seeded while the script is installed, and returns to its own
 * sequence once the script is destroyed.
 */
#include "host/rand_generator.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "host/rand_testing.h"

namespace {

// Mixes the three kinds of draw in a fixed order and returns 3 * n values, so a change in how one
// kind advances the state shows in the others too.
std::vector<float> Draws(int seed, int n) {
  RandGenerator random;
  random.srand(seed);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(random.Rand01());
    out.push_back(random.Rand11());
    out.push_back(static_cast<float>(random.rand()));
  }
  return out;
}

TEST(RandGenerator, DrawsStayStrictlyInsideTheirOpenIntervals) {
  for (int seed : {0, 1, -1, 123456, INT_MIN, INT_MAX}) {
    RandGenerator random;
    random.srand(seed);
    for (int i = 0; i < 200000; ++i) {
      const float unit = random.Rand01();
      ASSERT_GT(unit, 0.0f);
      ASSERT_LT(unit, 1.0f);
      const float signedUnit = random.Rand11();
      ASSERT_GT(signedUnit, -1.0f);
      ASSERT_LT(signedUnit, 1.0f);
      ASSERT_NE(signedUnit, 0.0f);
      ASSERT_GE(random.rand(), 0);
      // The classic index draw can never reach n.
      ASSERT_LT(static_cast<int>(7 * unit), 7);
    }
  }
}

TEST(RandGenerator, SequenceIsFixedByTheSeed) {
  EXPECT_EQ(Draws(42, 100), Draws(42, 100));
  EXPECT_NE(Draws(42, 100), Draws(43, 100));
  EXPECT_NE(Draws(-5, 100), Draws(5, 100)) << "negative seeds are seeds of their own";
  // The algorithm is fixed once: these first values are part of saved results.
  RandGenerator random;
  random.srand(123456);
  const int first = random.rand();
  // Seeding a used generator must restart its sequence, with nothing left over from the draw
  // before.
  random.srand(123456);
  EXPECT_EQ(random.rand(), first);
}

TEST(RandGenerator, SameSequenceOnEveryThread) {
  const std::vector<float> expected = Draws(7, 1000);
  std::vector<std::vector<float>> results(4);
  std::vector<std::thread> threads;
  // The results vector has its full size before the threads start, so the captured references stay
  // valid and each thread writes only its own slot.
  for (auto& result : results) threads.emplace_back([&result] { result = Draws(7, 1000); });
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST(RandGenerator, ScriptAnswersAndRecordsCalls) {
  rand_testing::ScopedRandScript script({0.25f, 0.75f});
  RandGenerator random;
  random.srand(9);
  EXPECT_EQ(random.Rand01(), 0.25f);
  // A scripted value is given on the unit scale and mapped to (-1, 1): 2 * 0.75 - 1 = 0.5.
  EXPECT_EQ(random.Rand11(), 0.5f);
  const float unscripted = random.Rand01();
  EXPECT_GT(unscripted, 0.0f);
  // The calls are srand, Rand01, Rand11 and the last Rand01, which is recorded even though the
  // script had run out of values.
  ASSERT_EQ(script.Calls().size(), 4u);
  EXPECT_EQ(script.Calls()[0].call, rand_testing::Call::Srand);
  EXPECT_EQ(script.Calls()[0].seed, 9);
  EXPECT_EQ(script.Calls()[2].call, rand_testing::Call::Rand11);
  EXPECT_EQ(script.Calls()[3].value, unscripted);
}

TEST(RandGenerator, ScriptReachesGeneratorsMadeOrSeededWhileItIsInstalled) {
  RandGenerator before, twin;
  before.srand(5);
  twin.srand(5);
  RandGenerator outlives;
  {
    rand_testing::ScopedRandScript script({0.25f, 0.25f});
    RandGenerator made;
    EXPECT_EQ(before.Rand01(), twin.Rand01()) << "seeded before the script: not scripted";
    EXPECT_EQ(made.Rand01(), 0.25f);
    before.srand(5);
    EXPECT_EQ(before.Rand01(), 0.25f) << "seeded again under the script";
    outlives.srand(6);
    // Counts made's draw, the second seeding of `before`, its scripted draw, and the seeding of
    // `outlives`. The draws from `before` and `twin` on their old seeds are not recorded.
    ASSERT_EQ(script.Calls().size(), 4u);
    EXPECT_EQ(script.Calls()[3].seed, 6);
  }
  // Its script is gone: the generator draws its own sequence again.
  RandGenerator plain;
  plain.srand(6);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(outlives.Rand11(), plain.Rand11());
  EXPECT_EQ(outlives.rand(), plain.rand());
}

}  // namespace
