// The collision spheres of a paint source: the voxel grid steps, the sets of a cube, a flat
// square and a point, bad samples, the Collision Rate, and the overlap of two placed sets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "paint/sphere_set.h"
#include "paint/sphere_voxel_grid.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

std::unique_ptr<SphereSet> SetOf(const std::vector<SurfaceSample>& samples, float collisionRate = 100.0f) {
  auto set = std::make_unique<SphereSet>();
  set->collisionRate = collisionRate;
  BuildSphereSet(*set, samples.data());
  return set;
}

class SphereSetTest : public PainterTest {
 protected:
  // The surface samples of a node's object, as a paint slot makes them.
  std::vector<SurfaceSample> SamplesOf(INode* node) {
    VerrandorPainter* painter = MakePainter();
    SetSources(*painter, {{0, node}});
    const SurfaceSample* samples = painter->sourceSlots[0].surfaceSamples.get();
    return std::vector<SurfaceSample>(samples, samples + kSurfaceSampleCount);
  }
};

int SpheresOfRadius(const SphereSet& set, float radius) {
  int n = 0;
  for (int i = 0; i < set.count; ++i) n += std::fabs(set.spheres[i].radius - radius) < 1e-6f;
  return n;
}

TEST_F(SphereSetTest, AUnitCubeIsFilledWithBlockSpheres) {
  const auto set = SetOf(SamplesOf(MakeBox(1, 1, 1)));
  EXPECT_NEAR(set->voxelSize, 0.1f, 1e-6f) << "a 10 x 10 x 10 grid";
  EXPECT_NEAR(set->boundRadius, std::sqrt(3.0f) / 2, 1e-5f);
  EXPECT_NEAR((set->boundCentre - Point3(0, 0, 0.5f)).Length(), 0.0f, 1e-5f);
  EXPECT_EQ(set->count, 125) << "the shell's inside is filled, so blocks cover every cell";
  EXPECT_EQ(SpheresOfRadius(*set, 0.1f * std::sqrt(2.0f)), 125);
  // The first block's sphere sits on its inner corner.
  EXPECT_NEAR((set->spheres[0].centre - Point3(-0.4f, -0.4f, 0.1f)).Length(), 0.0f, 1e-5f);
}

TEST_F(SphereSetTest, AFlatSquareGetsOneLayerOfSingleSpheres) {
  const auto set = SetOf(SamplesOf(MakePlane(1, 1, 4)));
  EXPECT_EQ(set->count, 36 * 36) << "a 36 x 36 x 1 grid, every cell a single";
  EXPECT_EQ(SpheresOfRadius(*set, set->voxelSize * std::sqrt(2.0f) * 0.5f), 36 * 36);
  EXPECT_NEAR(set->voxelSize, 1.0f / 36, 1e-5f);
  for (int i = 0; i < set->count; ++i) ASSERT_NEAR(set->spheres[i].centre.z, 0.0f, 1e-5f);
}

TEST(SphereSet, SamplesAtOnePointGiveNoSpheres) {
  SphereSet set;
  set.count = 7;
  set.boundRadius = 3.0f;
  BuildSphereSet(set, std::vector<SurfaceSample>(kSurfaceSampleCount, SurfaceSample{Point3(1, 2, 3), 0}).data());
  EXPECT_EQ(set.count, 0);
  EXPECT_EQ(set.boundRadius, 3.0f) << "the other fields are kept";

  const float nan = std::numeric_limits<float>::quiet_NaN();
  BuildSphereSet(set, std::vector<SurfaceSample>(kSurfaceSampleCount, SurfaceSample{Point3(nan, 0, 0), 0}).data());
  EXPECT_EQ(set.count, 0) << "no usable sample";

  const SphereSet fresh;
  EXPECT_EQ(fresh.count, 0) << "a slot's set starts empty";
  EXPECT_EQ(fresh.boundRadius, 0.0f);
}

TEST_F(SphereSetTest, ASlotsSetFollowsItsSourceAndEmptiesWithoutOne) {
  VerrandorPainter* painter = MakePainter();
  const SphereSet& set = painter->sourceSlots[5].sphereSet;
  EXPECT_EQ(set.count, 0) << "a new painter's sets are empty";
  EXPECT_EQ(set.boundRadius, 0.0f);

  painter->pblock->SetValue(kPainterCollisionRate, 0, 100.0f, 5);
  SetSources(*painter, {{5, MakeBox(1, 1, 1)}});
  EXPECT_EQ(set.count, 125);
  painter->pblock->SetValue(kPainterCollisionRate, 0, 10.0f, 5);
  SetSources(*painter, {});
  EXPECT_LT(set.count, 125) << "the Collision Rate takes effect at the next refresh";

  SetSources(*painter, {{5, nullptr}});
  EXPECT_EQ(set.count, 0) << "cleared with the node";
  EXPECT_EQ(set.boundRadius, 0.0f);
}

TEST_F(SphereSetTest, SamplesThatAreNotNumbersAreIgnored) {
  const std::vector<SurfaceSample> samples = SamplesOf(MakeBox(3, 2, 1));
  std::vector<SurfaceSample> damaged = samples, repaired = samples;
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (int i = 0; i < 3000; i += 3) {
    damaged[i].point[i % 3] = values[(i / 3) % 3];
    repaired[i] = samples[1];
  }
  const auto fromDamaged = SetOf(damaged), fromRepaired = SetOf(repaired);
  ASSERT_GT(fromRepaired->count, 0);
  ASSERT_EQ(fromDamaged->count, fromRepaired->count);
  EXPECT_EQ(fromDamaged->boundRadius, fromRepaired->boundRadius);
  for (int i = 0; i < fromDamaged->count; ++i) {
    ASSERT_EQ(fromDamaged->spheres[i].centre, fromRepaired->spheres[i].centre) << i;
    ASSERT_EQ(fromDamaged->spheres[i].radius, fromRepaired->spheres[i].radius) << i;
  }
}

TEST_F(SphereSetTest, ALowerCollisionRateShrinksTheSetTowardItsCore) {
  const std::vector<SurfaceSample> samples = SamplesOf(MakeBox(2, 2, 2));
  float previousReach = std::numeric_limits<float>::max();
  for (float rate : {100.0f, 60.0f, 10.0f}) {
    const auto set = SetOf(samples, rate);
    float reach = 0.0f;
    for (int i = 0; i < set->count; ++i)
      reach = std::max(reach, (set->spheres[i].centre - set->boundCentre).Length() + set->spheres[i].radius);
    EXPECT_GT(set->count, 0) << rate;
    EXPECT_LT(reach, previousReach) << rate;
    previousReach = reach;
  }
}

// A grid with the given occupied cells.
SphereVoxelGrid Grid(int nx, int ny, int nz, bool (*occupied)(int, int, int, int, int, int)) {
  SphereVoxelGrid grid;
  grid.nx = nx, grid.ny = ny, grid.nz = nz;
  grid.Allocate();
  for (int x = 0; x < nx; ++x)
    for (int y = 0; y < ny; ++y)
      for (int z = 0; z < nz; ++z) grid.occupied[grid.Index(x, y, z)] = occupied(x, y, z, nx, ny, nz);
  return grid;
}

int Occupied(const SphereVoxelGrid& grid) {
  int n = 0;
  for (int32_t cell : grid.occupied) n += cell != 0;
  return n;
}

TEST(SphereVoxelGrid, FillingClosesAShellButNotAnOpenSheet) {
  SphereVoxelGrid shell = Grid(5, 5, 5, [](int x, int y, int z, int nx, int ny, int nz) {
    return x == 0 || y == 0 || z == 0 || x == nx - 1 || y == ny - 1 || z == nz - 1;
  });
  EXPECT_EQ(IsInteriorVoxel(shell, 2, 2, 2), 1);
  FillInteriorVoxels(shell);
  EXPECT_EQ(Occupied(shell), 125);

  SphereVoxelGrid sheet = Grid(5, 5, 5, [](int, int, int z, int, int, int) { return z == 0; });
  EXPECT_EQ(IsInteriorVoxel(sheet, 2, 2, 2), 0) << "only the 9 downward directions meet it";
  FillInteriorVoxels(sheet);
  EXPECT_EQ(Occupied(sheet), 25);

  // Two walls: a pass fills the cells between them that see a wall in all 18 directions
  // across, not yet the gap's rim.
  SphereVoxelGrid walls = Grid(3, 5, 5, [](int x, int, int, int, int, int) { return x != 1; });
  FillInteriorVoxels(walls);
  EXPECT_EQ(Occupied(walls), 50 + 9);
  EXPECT_TRUE(walls.Occupied(1, 1, 3));
  EXPECT_FALSE(walls.Occupied(1, 0, 2));
}

TEST(SphereVoxelGrid, ThinningKeepsTheDensestCells) {
  const auto line = [] { return Grid(5, 1, 1, [](int, int, int, int, int, int) { return true; }); };
  struct Case {
    float rate;
    int kept;
  };
  // Densities along the line: 5.42, 6.36, 6.5, 6.36, 5.42.
  for (const Case& c : {Case{1.0f, 5}, Case{0.5f, 3}, Case{0.0f, 1}}) {
    SphereVoxelGrid grid = line();
    ThinVoxels(grid, c.rate);
    EXPECT_EQ(Occupied(grid), c.kept) << c.rate;
    EXPECT_TRUE(grid.Occupied(2, 0, 0)) << c.rate;
  }
}

TEST(SphereVoxelGrid, PointsOutsideTheGridMarkItsBorderCells) {
  SphereVoxelGrid grid = Grid(4, 4, 4, [](int, int, int, int, int, int) { return false; });
  grid.origin = Point3(0, 0, 0);
  grid.extent = Point3(4, 4, 4);
  grid.MarkPointOccupied(Point3(4, 4, 4));
  grid.MarkPointOccupied(Point3(-1e30f, 2.5f, 1e30f));
  EXPECT_TRUE(grid.Occupied(3, 3, 3));
  EXPECT_TRUE(grid.Occupied(0, 2, 3));
  EXPECT_EQ(Occupied(grid), 2);
}

std::unique_ptr<SphereSet> OneSphere(const Point3& centre, float radius) {
  auto set = std::make_unique<SphereSet>();
  set->spheres[0] = SphereSetEntry{centre, radius};
  set->count = 1;
  return set;
}

TEST(SphereSetsOverlap, PlacedSpheresOverlapOnlyWhenCloserThanTheirRadii) {
  const auto a = OneSphere(Point3(), 1.0f);
  const auto b = OneSphere(Point3(1, 0, 0), 1.0f);
  struct Case {
    Matrix3 tmA;
    float scaleA;
    Matrix3 tmB;
    float scaleB;
    int overlap;
  };
  const Case cases[] = {
      {Matrix3(), 1, TransMatrix(Point3(0.99f, 0, 0)), 1, 1},  // centres 1.99 apart
      {Matrix3(), 1, TransMatrix(Point3(1, 0, 0)), 1, 0},      // 2 apart: touching is not overlapping
      {Matrix3(), 2, TransMatrix(Point3(1.99f, 0, 0)), 1, 1},  // 2.99 apart, reach 3
      {Matrix3(), 2, TransMatrix(Point3(2, 0, 0)), 1, 0},
      // b's centre (1, 0, 0) turned a quarter about z goes to (0, 1, 0), then moved up 1.9.
      {Matrix3(), 1, RotateZMatrix(std::acos(-1.0f) / 2) * TransMatrix(Point3(0, 0, 1.9f)), 1, 0},
      {TransMatrix(Point3(0, 0.5f, 0.5f)), 1, RotateZMatrix(std::acos(-1.0f) / 2) * TransMatrix(Point3(0, 0, 1.9f)),
       1, 1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(SphereSetsOverlap(*a, c.tmA, c.scaleA, *b, c.tmB, c.scaleB), c.overlap) << i;
    EXPECT_EQ(SphereSetsOverlap(*b, c.tmB, c.scaleB, *a, c.tmA, c.scaleA), c.overlap) << i << " swapped";
  }

  const SphereSet empty;
  EXPECT_EQ(SphereSetsOverlap(*a, Matrix3(), 1, empty, Matrix3(), 1), 0) << "an empty set overlaps nothing";
  EXPECT_EQ(SphereSetsOverlap(empty, Matrix3(), 1, *a, Matrix3(), 1), 0);
}

// A cell next to the centre of a 3 x 3 x 3 grid lies in exactly one direction from it, so the
// occupied neighbours are the directions that meet the surface: 13 of 26 are not enough.
TEST(SphereVoxelGrid, ACellIsInsideWhenMoreThanThirteenDirectionsMeetTheSurface) {
  for (int directions : {12, 13, 14, 15}) {
    SphereVoxelGrid grid = Grid(3, 3, 3, [](int, int, int, int, int, int) { return false; });
    int set = 0;
    for (int cell = 0; cell < 27 && set < directions; ++cell)
      if (cell != grid.Index(1, 1, 1)) {
        grid.occupied[static_cast<size_t>(cell)] = 1;
        ++set;
      }
    EXPECT_EQ(IsInteriorVoxel(grid, 1, 1, 1), directions > 13 ? 1 : 0) << directions;
  }
}

// Samples of a 10 x 10 x 10 box, so that cell (x, y, z) is the unit cube at (x, y, z): the
// eight corner cells, and the unit cubes of a solid block at (4, 4, 4) of the given size.
std::vector<SurfaceSample> CornersAndBlock(int sx, int sy, int sz) {
  std::vector<Point3> points;
  for (int k = 0; k < 8; ++k)
    points.push_back(Point3(k & 1 ? 10.0f : 0.0f, k & 2 ? 10.0f : 0.0f, k & 4 ? 10.0f : 0.0f));
  for (int x = 0; x < sx; ++x)
    for (int y = 0; y < sy; ++y)
      for (int z = 0; z < sz; ++z) points.push_back(Point3(4.5f + x, 4.5f + y, 4.5f + z));
  std::vector<SurfaceSample> samples(kSurfaceSampleCount);
  for (int i = 0; i < kSurfaceSampleCount; ++i) samples[static_cast<size_t>(i)].point = points[i % points.size()];
  return samples;
}

// Block spheres go first to blocks adding 8 new cells, then 7, and so on down to blocks adding
// 2; the cells left get single spheres. Worked by hand, x outermost and z innermost:
// - a 3 x 3 x 2 block: (4,4,4) adds 8, (5,5,4) then adds 6, (4,5,4) and (5,4,4) 2 each: four
//   block spheres and no single;
// - a 3 x 3 x 3 block: (4,4,4) adds 8, (5,5,5) 7, (4,4,5), (4,5,4) and (5,4,4) 3 each, and the
//   three blocks left would add one cell each, so cells (4,6,6), (6,4,6) and (6,6,4) are
//   singles.
// The eight corner cells are singles in both.
TEST(SphereSet, BlocksDownToTwoNewCellsGetBlockSpheres) {
  const float block = 1.4142135f, single = 1.4142135f * 0.5f;
  const struct {
    int sz;
    std::vector<Point3> blockCentres;
    int singles;
  } cases[] = {
      {2, {{5, 5, 5}, {6, 6, 5}, {5, 6, 5}, {6, 5, 5}}, 8},
      {3, {{5, 5, 5}, {6, 6, 6}, {5, 5, 6}, {5, 6, 5}, {6, 5, 5}}, 8 + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sz);
    const auto set = SetOf(CornersAndBlock(3, 3, c.sz));
    ASSERT_NEAR(set->voxelSize, 1.0f, 1e-5f);
    const int blocks = static_cast<int>(c.blockCentres.size());
    ASSERT_EQ(set->count, blocks + c.singles);
    for (int i = 0; i < blocks; ++i) {
      EXPECT_NEAR((set->spheres[i].centre - c.blockCentres[static_cast<size_t>(i)]).Length(), 0.0f, 1e-4f) << i;
      EXPECT_NEAR(set->spheres[i].radius, block, 1e-5f) << i;
    }
    for (int i = blocks; i < set->count; ++i) EXPECT_NEAR(set->spheres[i].radius, single, 1e-5f) << i;
  }
  // The singles of the 3 x 3 x 3 block come between the corners (0, 0, *) ... (0, 9, *) and
  // (9, *, *): x outermost.
  const auto set = SetOf(CornersAndBlock(3, 3, 3));
  const Point3 singles[] = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 9.5f}, {0.5f, 9.5f, 0.5f}, {0.5f, 9.5f, 9.5f},
                            {4.5f, 6.5f, 6.5f}, {6.5f, 4.5f, 6.5f}, {6.5f, 6.5f, 4.5f}, {9.5f, 0.5f, 0.5f}};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR((set->spheres[5 + i].centre - singles[i]).Length(), 0.0f, 1e-4f) << i;
}

}  // namespace
}  // namespace verrandor
