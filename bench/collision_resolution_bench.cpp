// Collision resolution: the whole Resolve, and its grid build and decision pass timed apart, for
// 10^4 to 10^6 spheres in three layouts, on one thread and on all processors.
//
// Arguments: sphere count, layout (0 narrow radius spread, 1 wide spread, 2 clustered),
// processors (1, or 0 for all the machine has).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/collision_grid.h"
#include "engine/collision_resolution.h"
#include "engine/collision_set.h"
#include "engine/collision_threads.h"
#include "host/rand_generator.h"
#include "win/win_testing.h"

namespace {

using namespace verrandor;

struct Sphere {
  Point3 centre;
  float radius;
};

// Spheres on a ground plane. The plane's side is chosen so that a sphere of the narrow and
// of the wide layout overlaps about 1.5 others on average: for n spheres and radii r,
// side^2 = pi * n * E[(r1 + r2)^2] / 1.5, with E[(r1 + r2)^2] about 4 for radii near 1 and
// about 31 for radii spread evenly in log scale from 0.1 to 10. The clustered layout puts the
// narrow spheres into twenty dense piles.
std::vector<Sphere> MakeLayout(int count, int layout) {
  RandGenerator random;
  random.srand(1234 + layout);
  const float narrowSide = std::sqrt(3.14159f * count * 4.0f / 1.5f);
  const float wideSide = std::sqrt(3.14159f * count * 31.0f / 1.5f);
  std::vector<Point3> piles(20);
  for (auto& p : piles) p = Point3(narrowSide * random.Rand01(), narrowSide * random.Rand01(), 0);
  std::vector<Sphere> spheres(count);
  for (auto& s : spheres) {
    if (layout == 0) {
      s = {Point3(narrowSide * random.Rand01(), narrowSide * random.Rand01(), 0),
           0.9f + 0.2f * random.Rand01()};
    } else if (layout == 1) {
      const float radius = 0.1f * std::pow(100.0f, random.Rand01());
      s = {Point3(wideSide * random.Rand01(), wideSide * random.Rand01(), 0), radius};
    } else {
      const Point3 pile = piles[random.rand() % piles.size()];
      const float spread = 0.03f * narrowSide;
      const float dx = (random.Rand11() + random.Rand11() + random.Rand11()) * spread;
      const float dy = (random.Rand11() + random.Rand11() + random.Rand11()) * spread;
      s = {pile + Point3(dx, dy, 0.3f * random.Rand11()), 0.9f + 0.2f * random.Rand01()};
    }
  }
  return spheres;
}

const std::vector<Sphere>& Layout(int count, int layout) {
  static std::map<std::pair<int, int>, std::vector<Sphere>> layouts;
  auto& spheres = layouts[{count, layout}];
  if (spheres.empty()) spheres = MakeLayout(count, layout);
  return spheres;
}

// A set as a builder fills it: every sphere generates and receives. Reset puts back the
// spheres as made (Resolve jitters the radii and reorders the items).
struct Scene {
  Scene(int count, int layout) : spheres(Layout(count, layout)), flags(count, 0) {
    set.Allocate(count);
    for (int i = 0; i < count; ++i) set.items[i]->removedFlag = &flags[i];
    Reset();
  }
  void Reset() {
    for (int i = 0; i < set.itemCount; ++i) {
      CollisionItem& item = *set.items[i];
      const Sphere& sphere = spheres[item.removedFlag - flags.data()];
      item.centre = sphere.centre;
      item.radius = sphere.radius;
      item.generates = 1;
      item.decided.store(0, std::memory_order_relaxed);
    }
    std::fill(flags.begin(), flags.end(), 0);
  }
  const std::vector<Sphere>& spheres;
  std::vector<int32_t> flags;
  CollisionSet set;
};

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int Threads(const benchmark::State& state) {
  win_testing::SetProcessorCountOverride(static_cast<DWORD>(state.range(2)));
  return CollisionThreadCount();
}

void Report(benchmark::State& state, const Scene& scene) {
  int64_t removed = 0;
  for (int32_t flag : scene.flags) removed += flag;
  state.counters["removed"] = static_cast<double>(removed);
  state.counters["threads"] = CollisionThreadCount();
  state.SetItemsProcessed(state.iterations() * scene.set.itemCount);
  win_testing::SetProcessorCountOverride(0);
}

void BM_Resolve(benchmark::State& state) {
  Threads(state);
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    scene.Reset();
    const auto start = Clock::now();
    scene.set.Resolve();
    state.SetIterationTime(Seconds(start));
  }
  Report(state, scene);
}

// The passes alone, each on the state the earlier passes leave.
void BM_Build(benchmark::State& state) {
  const int threads = Threads(state);
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  JitterItems(scene.set.items, scene.set.itemCount, threads);
  for (auto _ : state) {
    const auto start = Clock::now();
    auto grid = CollisionGrid::Build(scene.set.items, scene.set.itemCount, threads);
    state.SetIterationTime(Seconds(start));
    benchmark::DoNotOptimize(grid.get());
  }
  Report(state, scene);
}

void BM_Decide(benchmark::State& state) {
  const int threads = Threads(state);
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  JitterItems(scene.set.items, scene.set.itemCount, threads);
  for (auto _ : state) {
    for (int i = 0; i < scene.set.itemCount; ++i)
      scene.set.items[i]->decided.store(0, std::memory_order_relaxed);
    std::fill(scene.flags.begin(), scene.flags.end(), 0);
    // The grid keeps the fates it settles: a new one for every run.
    auto grid = CollisionGrid::Build(scene.set.items, scene.set.itemCount, threads);
    const auto start = Clock::now();
    grid->DecideAll(threads);
    state.SetIterationTime(Seconds(start));
  }
  Report(state, scene);
}

void Arguments(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{10000, 100000, 1000000}, {0, 1, 2}, {1, 0}})
      ->ArgNames({"spheres", "layout", "processors"})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Resolve)->Apply(Arguments);
BENCHMARK(BM_Build)->Apply(Arguments);
BENCHMARK(BM_Decide)->Apply(Arguments);
