/*
 * Evaluates one shared map tree, a checker over a bitmap and a gradient, at 2000 points on a
 * single thread, then again from eight threads at once, and counts results that differ from the
 * first run. The tree is prepared before the first evaluation, and once the threads run, the
 * points and expected values are only read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/host/map_test_support.h"

namespace {

// Lets unique_ptr release a map through DeleteThis rather than delete. Only the checker is held
// this way, since it takes over its two submaps.
struct MapDeleter {
  void operator()(Texmap* map) const { map->DeleteThis(); }
};

// Render threads evaluate a prepared map tree at once; each must see what one thread sees.
TEST_F(HostMapTest, ConcurrentEvaluationAgreesWithOneThread) {
  const std::string picture = (root / "picture.png").string();
  std::vector<Rgba8> pixels;
  for (int i = 0; i < 16 * 16; ++i)
    pixels.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(128 + i / 2)});
  WritePng(picture, 16, 16, pixels);

  std::unique_ptr<Texmap, MapDeleter> checker(NewMap(CHECKER_MAP_CLASS_ID));
  Texmap* bitmap = NewMap(BITMAP_MAP_CLASS_ID);
  Set(bitmap, "fileName", picture.c_str());
  Texmap* gradient = NewMap(GRADIENT_MAP_CLASS_ID);
  Set(gradient, "coordinates", 1);
  Set(gradient, "useMiddleColor", 1);
  Set(checker.get(), "uTiling", 3.0f);
  checker->SetSubTexmap(0, bitmap);
  checker->SetSubTexmap(1, gradient);
  Prepare(checker.get());
  bitmap->LoadMapFiles(0);  // what the host does for every map of the tree

  std::vector<PointContext> points;
  for (int i = 0; i < 2000; ++i) {
    // u runs from -3 to about 24.4 and v from 0 to about 14.2, so negative and repeated tiles are
    // covered too.
    PointContext sc = AtUVW(i * 0.0137f - 3.0f, i * 0.0071f);
    sc.p = Point3(i * 0.31f, -i * 0.17f, 1.0f);
    points.push_back(sc);
  }
  std::vector<AColor> expected;
  std::vector<float> expectedMono;
  for (PointContext& sc : points) {
    expected.push_back(checker->EvalColor(sc));
    expectedMono.push_back(checker->EvalMono(sc));
  }

  constexpr int kThreads = 8;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  // Each thread counts in its own element, read only after the joins, so the counters need no
  // lock.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < points.size(); ++i) {
        // Threads start 250 points apart and wrap round: thread 3 begins at point 750 and reaches
        // point 0 at i = 1250. Each works on its own copy of the point, because evaluation takes a
        // non-const context.
        PointContext sc = points[(i + t * 250) % points.size()];
        const size_t k = (i + t * 250) % points.size();
        if (!(checker->EvalColor(sc) == expected[k]) || checker->EvalMono(sc) != expectedMono[k])
          ++mismatches[t];
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
