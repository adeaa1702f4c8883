/*
 * Checks the table that turns a uniform draw into a mesh face with a chance proportional to its
 * area. Each test builds a mesh from a list of areas, builds the table from it and compares the
 * running sums or the faces looked up. A plain bisection serves as the yardstick for the faster
 * lookup. Zero-area faces, empty meshes and targets on or beyond the limits get the closest
 * attention.
 */
#include "engine/face_area_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using verrandor::BuildFaceAreaTable;
using verrandor::FaceAreaTable;
using verrandor::FreeFaceAreaTable;
using verrandor::LookupFace;

// A mesh of separate right triangles in the XY plane with legs 1 and 2 * area (area 0 gives a
// degenerate face).
Mesh TrianglesOfArea(const std::vector<float>& areas) {
  Mesh mesh;
  mesh.setNumVerts(3 * static_cast<int>(areas.size()));
  mesh.setNumFaces(static_cast<int>(areas.size()));
  for (size_t i = 0; i < areas.size(); ++i) {
    const float x = 10.0f * i;
    const DWORD v = static_cast<DWORD>(3 * i);
    mesh.setVert(v, Point3(x, 0, 0));
    mesh.setVert(v + 1, Point3(x + 1, 0, 0));
    // The legs are 1 and 2 * area, so the doubled area is 2 * area: area 3 puts this vertex at y =
    // 6 and adds 6 to the running sum.
    mesh.setVert(v + 2, Point3(x, 2 * areas[i], 0));
    mesh.faces()[i].setVerts(v, v + 1, v + 2);
  }
  return mesh;
}

// The table has one entry more than there are faces and starts at 0: areas 1 and 3 give 0, 2, 8.
// The values are exactly representable, so they are compared without a tolerance.
TEST(FaceAreaTable, HoldsCumulativeDoubledAreas) {
  const struct {
    std::vector<float> areas;
    std::vector<double> cumulative;
  } cases[] = {
      {{1, 3}, {0, 2, 8}},
      {{1, 0, 3}, {0, 2, 2, 8}},
      {{0, 0.5f}, {0, 0, 1}},
      {{2.5f}, {0, 5}},
      {{}, {0}},
  };
  for (const auto& c : cases) {
    FaceAreaTable table;
    ASSERT_TRUE(BuildFaceAreaTable(table, TrianglesOfArea(c.areas)));
    ASSERT_EQ(table.faceCount, static_cast<int>(c.areas.size()));
    EXPECT_EQ(table.total, c.cumulative.back());
    for (size_t i = 0; i < c.cumulative.size(); ++i)
      EXPECT_EQ(table.cumulative[i], c.cumulative[i]) << i;
  }
}

// Face f owns the targets above cumulative[f] up to and including cumulative[f + 1]. For areas 1
// and 3, target 2 still belongs to face 0 and 2.4 to face 1. Target 0 gives face 0, and targets
// beyond the total give the last face.
TEST(FaceAreaTable, LookupPicksTheFaceWhoseRangeHoldsTheTarget) {
  const struct {
    const char* name;
    std::vector<float> areas;
    double target;
    int face;
  } cases[] = {
      {"draw 0.2 of 8", {1, 3}, 0.2 * 8, 0},
      {"draw 0.3 of 8", {1, 3}, 0.3 * 8, 1},
      {"target 0", {1, 3}, 0, 0},
      {"the whole total", {1, 3}, 8, 1},
      {"equal to a cumulative value picks the face below", {1, 3}, 2, 0},
      {"equal to a cumulative value, four faces", {1, 1, 1, 1}, 4, 1},
      {"just above a cumulative value", {1, 1, 1, 1}, 4.000001, 2},
      {"a zero-area face is skipped", {1, 0, 3}, 2.000001, 2},
      {"a zero-area face is skipped at its own value", {1, 0, 3}, 2, 0},
      {"a zero-area face 0 only at target 0", {0, 1, 1}, 0, 0},
      {"a zero-area face 0 above target 0", {0, 1, 1}, 1e-9, 1},
      {"one face always", {5}, 10, 0},
      {"one face even beyond the total", {5}, 99, 0},
      {"last of many", {1, 2, 3, 4, 5, 6, 7}, 55.5, 6},
      {"middle of many", {1, 2, 3, 4, 5, 6, 7}, 12.5, 3},
  };
  for (const auto& c : cases) {
    FaceAreaTable table;
    ASSERT_TRUE(BuildFaceAreaTable(table, TrianglesOfArea(c.areas)));
    EXPECT_EQ(LookupFace(table, c.target), c.face) << c.name;
  }
}

// The plain bisection that LookupFace stands for (see its comment), to hold the guided walk
// against.
int Bisect(const FaceAreaTable& table, double target) {
  // With areas 1, 1, 1, 1 and target 4, mid 2 holds 4, which isn't below the target, so hi becomes
  // 2; mid 1 holds 2, so lo becomes 1, the answer. A NaN target fails each comparison and ends at
  // face 0, and tables of fewer than two faces return 0 unread.
  int lo = 0, hi = table.faceCount;
  if (hi >= 2) {
    do {
      const int mid = (lo + hi) / 2;
      if (target > table.cumulative[mid])
        lo = mid;
      else
        hi = mid;
    } while (hi - lo > 1);
  }
  return lo;
}

// Whatever the spread of the areas, the guide's walk ends on the face the bisection finds: for
// every cumulative value, its neighbours one step up and down, targets between, 0, the total,
// beyond it and not a number.
TEST(FaceAreaTable, GuidedLookupFindsTheFaceOfTheBisection) {
  std::vector<std::vector<float>> layouts = {
      {1, 1, 1, 1, 1, 1, 1, 1},
      {1, 0, 0, 3, 0, 2},
      {0, 0, 5},
      {7, 0, 0},
      {1e-6f, 1e6f, 1e-6f, 1e-6f, 3, 1e5f},
  };
  std::vector<float> spread;
  for (int i = 0; i < 500; ++i) spread.push_back(i % 7 == 0 ? 0.0f : std::pow(1.1f, i % 97));
  layouts.push_back(spread);
  for (const std::vector<float>& areas : layouts) {
    FaceAreaTable table;
    ASSERT_TRUE(BuildFaceAreaTable(table, TrianglesOfArea(areas)));
    std::vector<double> targets = {0.0, table.total, table.total * 2, std::nan("")};
    for (int f = 0; f <= table.faceCount; ++f) {
      const double c = table.cumulative[f];
      // The neighbour below cumulative[0] = 0 is a tiny negative number, so targets under the
      // range are tried too.
      targets.insert(targets.end(), {c, std::nextafter(c, -1.0), std::nextafter(c, 1e300)});
    }
    for (int k = 0; k <= 1000; ++k) targets.push_back(table.total * k / 1000.0);
    for (double target : targets)
      ASSERT_EQ(LookupFace(table, target), Bisect(table, target))
          << "target " << target << " of " << areas.size() << " faces";
  }
}

// The sums are 0, 2, 2, 2, 6, 6. Of the 999 draws, the 333 up to 1.998 fall to face 0 and the
// other 666 to face 3.
TEST(FaceAreaTable, UniformDrawsNeverPickAZeroAreaFace) {
  FaceAreaTable table;
  ASSERT_TRUE(BuildFaceAreaTable(table, TrianglesOfArea({1, 0, 0, 2, 0})));
  std::vector<int> picks(5);
  for (int i = 1; i < 1000; ++i) ++picks[LookupFace(table, i / 1000.0 * table.total)];
  EXPECT_EQ(picks[1] + picks[2] + picks[4], 0);
  EXPECT_EQ(picks[0], 333);
  EXPECT_EQ(picks[3], 666);
}

TEST(FaceAreaTable, RebuildAndFreeLeaveConsistentTables) {
  FaceAreaTable table;
  ASSERT_TRUE(BuildFaceAreaTable(table, TrianglesOfArea({1, 3})));
  ASSERT_TRUE(BuildFaceAreaTable(table, TrianglesOfArea({4})));  // the old array is released
  // Both meshes have a total of 8, so it is the face count, 1 instead of 2, that proves the
  // rebuild took place.
  EXPECT_EQ(table.faceCount, 1);
  EXPECT_EQ(table.total, 8.0);
  FreeFaceAreaTable(table);
  EXPECT_EQ(table.cumulative, nullptr);
  EXPECT_EQ(table.faceCount, 0);
  EXPECT_EQ(table.total, 0.0);
  FreeFaceAreaTable(table);  // freeing an empty table is harmless
}

}  // namespace
