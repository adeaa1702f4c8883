// Resolve against a brute-force reference, and its independence of the thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "collision_test_support.h"
#include "engine/collision_set.h"
#include "host/rand_generator.h"

namespace {

using collision_testing::Resolution;
using collision_testing::ScopedProcessorCount;
using collision_testing::Sphere;
using verrandor::CollisionItem;

float PenetrationFactor(float p) { return p > 0.0f ? (p < 1.0f ? p : 1.0f) : 0.0f; }

// The removed flags by definition, over the items as Resolve left them (jittered radii): in
// order of decreasing radius, an item is removed when a strictly larger, generating, surviving
// item overlaps it by more than the penetrations allow.
std::vector<int32_t> BruteForce(const Resolution& r) {
  std::vector<const CollisionItem*> order(r.set.items, r.set.items + r.set.itemCount);
  std::stable_sort(order.begin(), order.end(), [](const CollisionItem* a, const CollisionItem* b) {
    return a->radius > b->radius;
  });
  std::vector<bool> removed(order.size(), false);
  for (size_t i = 0; i < order.size(); ++i) {
    const CollisionItem& a = *order[i];
    if (a.removedFlag == nullptr) continue;
    for (size_t j = 0; j < i && !removed[i]; ++j) {
      const CollisionItem& b = *order[j];
      if (!(b.radius > a.radius) || b.generates == 0 || removed[j]) continue;
      const float reach = (1.0f - a.jitter * PenetrationFactor(b.penetration)) * b.radius +
                          (1.0f - a.jitter * PenetrationFactor(a.penetration)) * a.radius;
      removed[i] = (b.centre - a.centre).LengthSquared() < reach * reach;
    }
  }
  std::vector<int32_t> flags(r.flags.size(), 0);
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i]->removedFlag != nullptr)
      flags[order[i]->removedFlag - r.flags.data()] = removed[i];
  return flags;
}

// Random sets of a few kinds, each reproducible from its seed.
struct SetKind {
  const char* name;
  std::function<Sphere(RandGenerator&)> sphere;
};

Sphere WithRandomSwitches(RandGenerator& random, Sphere s) {
  s.generates = random.Rand01() < 0.85f;
  s.receives = random.Rand01() < 0.85f;
  const float penetrations[] = {0.0f, 0.0f, 0.3f, 1.0f};
  s.penetration = penetrations[random.rand() % 4];
  return s;
}

const SetKind kSetKinds[] = {
    {"cube",
     [](RandGenerator& g) {
       return WithRandomSwitches(
           g, {Point3(100 * g.Rand01(), 100 * g.Rand01(), 100 * g.Rand01()), 1 + 14 * g.Rand01()});
     }},
    {"wide radius spread",
     [](RandGenerator& g) {
       return WithRandomSwitches(g, {Point3(100 * g.Rand01(), 100 * g.Rand01(), 100 * g.Rand01()),
                                     0.05f * std::pow(1000.0f, g.Rand01())});
     }},
    {"ground plane",
     [](RandGenerator& g) {
       return WithRandomSwitches(g,
                                 {Point3(60 * g.Rand11(), 60 * g.Rand11(), 0), 1 + 5 * g.Rand01()});
     }},
    {"integer grid, cell borders and coincident spheres",
     [](RandGenerator& g) {
       return WithRandomSwitches(
           g, {Point3(float(g.rand() % 9), float(g.rand() % 9), float(g.rand() % 9)),
               float(g.rand() % 4)});
     }},
    {"far from the origin",
     [](RandGenerator& g) {
       return WithRandomSwitches(g, {Point3(1e5f + 30 * g.Rand01(), -2e5f + 30 * g.Rand01(), 7e4f),
                                     0.5f + 3 * g.Rand01()});
     }},
};

std::vector<Sphere> RandomSet(const SetKind& kind, int seed, int count) {
  RandGenerator random;
  random.srand(seed);
  std::vector<Sphere> spheres;
  for (int i = 0; i < count; ++i) spheres.push_back(kind.sphere(random));
  return spheres;
}

TEST(CollisionResolveReference, SmallRandomSetsAgreeWithBruteForce) {
  ScopedProcessorCount fourProcessors(4);
  for (const auto& kind : kSetKinds) {
    for (int seed = 1; seed <= 30; ++seed) {
      Resolution r(RandomSet(kind, seed, 90));
      const auto flags = r.Run();
      ASSERT_EQ(flags, BruteForce(r)) << kind.name << ", seed " << seed;
    }
  }
}

TEST(CollisionResolveReference, RemovedFlagsDoNotDependOnTheThreadCount) {
  // Dense ground cover, large enough that the octree is built on several threads: many
  // overlaps and long chains of decisions.
  RandGenerator random;
  random.srand(77);
  std::vector<Sphere> spheres(30000);
  for (auto& s : spheres)
    s = WithRandomSwitches(random,
                           {Point3(400 * random.Rand01(), 400 * random.Rand01(), random.Rand01()),
                            1 + 4 * random.Rand01()});
  std::vector<int32_t> first;
  {
    ScopedProcessorCount oneProcessor(1);
    first = Resolution(spheres).Run();
  }
  ASSERT_GT(std::count(first.begin(), first.end(), 1), 1000);
  // 0 is the machine's own count; 1000 is more than one pass may use.
  for (DWORD processors : {1u, 2u, 8u, 0u, 1000u}) {
    ScopedProcessorCount count(processors);
    for (int run = 0; run < 2; ++run)
      EXPECT_EQ(Resolution(spheres).Run(), first) << processors << " processors, run " << run;
  }
}

TEST(CollisionResolveReference, ClusteredTinySpheresResolveInBoundedDepth) {
  // Thousands of spheres on one spot: an unbounded tree would split their list level after
  // level. A larger sphere over the cluster removes them all; two far spheres set the scene.
  const struct {
    const char* name;
    Point3 cluster;
    float radius;
  } cases[] = {
      {"tiny, off the cells' corners", Point3(3.3f, 4.4f, 5.5f), 1e-6f},
      {"tiny, on the root's middle", Point3(0, 0, 0), 1e-6f},
      {"zero radius", Point3(3.3f, 4.4f, 5.5f), 0.0f},
  };
  for (const auto& c : cases) {
    std::vector<Sphere> spheres(20000, Sphere{c.cluster, c.radius});
    spheres.push_back({c.cluster + Point3(0.5f, 0, 0), 1});
    spheres.push_back({Point3(-1000, 0, 0), 1});
    spheres.push_back({Point3(1000, 0, 0), 1});
    std::vector<int32_t> expected(spheres.size(), 1);
    expected.end()[-1] = expected.end()[-2] = expected.end()[-3] = 0;
    EXPECT_EQ(Resolution(spheres).Run(), expected) << c.name;
  }
}

}  // namespace
