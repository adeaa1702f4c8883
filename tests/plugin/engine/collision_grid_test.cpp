#include "engine/collision_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/rand_generator.h"

namespace {

using verrandor::CollisionGrid;
using verrandor::CollisionItem;

// Generating items, one per centre, of the given radii.
struct Items {
  Items(const std::vector<Point3>& centres, const std::vector<float>& radii)
      : storage(centres.size()) {
    for (size_t i = 0; i < centres.size(); ++i) {
      storage[i].centre = centres[i];
      storage[i].radius = radii[i % radii.size()];
      storage[i].generates = 1;
      pointers.push_back(&storage[i]);
    }
  }
  std::unique_ptr<CollisionGrid> Build(int threads) {
    return CollisionGrid::Build(pointers.data(), static_cast<int>(pointers.size()), threads);
  }
  std::vector<CollisionItem> storage;
  std::vector<CollisionItem*> pointers;
};

// However the spheres lie, a cell lists a few of them: ground cover in a plane and in a wall
// (the grid takes the two widest axes), spheres a hundred times smaller than the largest, and
// a scene far from the origin.
TEST(CollisionGrid, CellsListAFewSpheresEach) {
  const struct {
    const char* name;
    Point3 (*place)(RandGenerator&);
    std::vector<float> radii;
  } cases[] = {
      {"ground",
       [](RandGenerator& g) { return Point3(200 * g.Rand01(), 200 * g.Rand01(), 0); },
       {1.0f, 1.5f}},
      {"wall",
       [](RandGenerator& g) { return Point3(3, 200 * g.Rand01(), 200 * g.Rand01()); },
       {1.0f}},
      {"radii from 0.01 to 1",
       [](RandGenerator& g) { return Point3(200 * g.Rand01(), 200 * g.Rand01(), 0); },
       {1.0f, 0.1f, 0.01f}},
      {"far from the origin",
       [](RandGenerator& g) {
         return Point3(1e5f + 200 * g.Rand01(), -3e5f, 2e5f + 200 * g.Rand01());
       },
       {1.0f}},
  };
  for (const auto& c : cases) {
    RandGenerator random;
    random.srand(5);
    std::vector<Point3> centres(20000);
    for (Point3& p : centres) p = c.place(random);
    Items items(centres, c.radii);
    for (int threads : {1, 4}) {
      auto grid = items.Build(threads);
      ASSERT_TRUE(grid) << c.name;
      EXPECT_LE(grid->LargestCell(), 24) << c.name << ", " << threads << " threads";
    }
  }
}

// Without a generating sphere of positive radius nothing is filed and nothing is removed.
TEST(CollisionGrid, NothingToFileRemovesNothing) {
  Items zeroRadius({Point3(), Point3(0.5f, 0, 0)}, {0.0f});
  int32_t flags[2] = {7, 7};
  for (int i = 0; i < 2; ++i) zeroRadius.storage[i].removedFlag = &flags[i];
  auto grid = zeroRadius.Build(2);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->LargestCell(), 0);
  grid->DecideAll(2);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(zeroRadius.storage[1].decided.load(), 1);
}

}  // namespace
