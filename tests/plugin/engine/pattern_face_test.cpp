/*
 * Checks the 2D geometry behind pattern placement with small hand-worked numbers. One group
 * prepares UV triangles through MakeFace and asks for barycentric weights, for the triangle's
 * relation to a rectangle and for the result on zero-area faces. The rest needs no prepared face:
 * segment crossing, the choice of lattice cells and the per-cell jitter. The last test replaces
 * the random source with a script, so it can fix the order of seeding and drawing as well as the
 * result.
 */
#include "engine/pattern_face.h"

#include <gtest/gtest.h>

#include "engine/pattern_lattice.h"
#include "host/rand_testing.h"

namespace {

using verrandor::PatternFace;

// The corners must be set before PreparePatternFace, which derives from them the transform, frame
// and edge normals read below.
PatternFace MakeFace(Point2 a, Point2 b, Point2 c) {
  PatternFace face;
  face.uv[0] = a;
  face.uv[1] = b;
  face.uv[2] = c;
  verrandor::PreparePatternFace(face);
  return face;
}

// Two weights suffice because the third is 1 - x - y, so corner 2 maps to (0, 0). For (2.5, 2),
// the offset from corner 2 is (1.5, 1), which gives 1.5 / 3 and 1 / 2.
TEST(PatternFace, ToBarycentricGivesTheWeightsOfCornersZeroAndOne) {
  const PatternFace face = MakeFace({4, 1}, {1, 3}, {1, 1});
  const struct {
    Point2 uv, weights;
  } cases[] = {{{4, 1}, {1, 0}}, {{1, 3}, {0, 1}}, {{1, 1}, {0, 0}}, {{2.5f, 2}, {0.5f, 0.5f}}};
  for (const auto& c : cases) {
    const Point2 w = face.toBarycentric.Transform(c.uv);
    EXPECT_NEAR(w.x, c.weights.x, 1e-6f);
    EXPECT_NEAR(w.y, c.weights.y, 1e-6f);
  }
  // Rows uv0 - uv2 and uv1 - uv2, and sqrt of the doubled UV area (3 x 2).
  EXPECT_EQ(face.uvFrame.GetRow(0), Point3(3, 0, 0));
  EXPECT_EQ(face.uvFrame.GetRow(1), Point3(0, 2, 0));
  EXPECT_FLOAT_EQ(face.uvFrame.GetRow(2).z, std::sqrt(6.0f));
  EXPECT_EQ(face.edgeNormal[0], Point2(-2, -3)) << "left normal of the edge 0-1";
}

// The long edge lies on u + v = 4. The rectangle from (3, 3) has a smallest sum of 6, so it is
// outside although it lies within the face's bounding box; the one from 1.5 to 2.2 spans sums 3 to
// 4.4 and is cut.
TEST(ClassifyFaceInRect, CoversPartialOrOutside) {
  const PatternFace triangle = MakeFace({0, 0}, {4, 0}, {0, 4});
  // The same region with reversed winding: its left edge normals point outward, so the
  // classification must not assume one orientation.
  const PatternFace clockwise = MakeFace({0, 0}, {0, 4}, {4, 0});
  const PatternFace degenerate = MakeFace({0, 0}, {1, 1}, {2, 2});
  const struct {
    const char* name;
    const PatternFace& face;
    verrandor::UVRect rect;
    verrandor::FaceInRect expected;
  } cases[] = {
      {"inside", triangle, {{0.5f, 0.5f}, {1, 1}}, verrandor::kFaceCovers},
      {"inside, clockwise corners", clockwise, {{0.5f, 0.5f}, {1, 1}}, verrandor::kFaceCovers},
      {"beyond the long edge", triangle, {{3, 3}, {4, 4}}, verrandor::kFaceOutside},
      {"left of the face", triangle, {{-3, 1}, {-1, 2}}, verrandor::kFaceOutside},
      {"across the long edge", triangle, {{1.5f, 1.5f}, {2.2f, 2.2f}}, verrandor::kFacePartial},
      {"around the whole face", triangle, {{-1, -1}, {5, 5}}, verrandor::kFacePartial},
      {"across a corner", triangle, {{3.5f, -0.5f}, {4.5f, 0.5f}}, verrandor::kFacePartial},
      {"degenerate, crossed", degenerate, {{0.5f, 0.4f}, {0.6f, 0.9f}}, verrandor::kFacePartial},
      {"degenerate, beside", degenerate, {{0.5f, 0}, {0.9f, 0.1f}}, verrandor::kFaceOutside},
  };
  for (const auto& c : cases)
    EXPECT_EQ(verrandor::ClassifyFaceInRect(c.face, c.rect), c.expected) << c.name;
}

TEST(PatternFace, DegenerateTriangleHasNoInside) {
  const PatternFace face = MakeFace({0, 0}, {1, 1}, {2, 2});
  // Two points on the line the corners share and one off it; none may count as inside.
  for (Point2 uv : {Point2(1, 1), Point2(0.5f, 0.5f), Point2(1, 0)}) {
    const Point2 w = face.toBarycentric.Transform(uv);
    EXPECT_FALSE(verrandor::StrictlyInsideTriangle(w.x, w.y));
  }
}

// A side straddles the edge's line when its ends have dot products of opposite sign with n. From
// (0, 2) to (0.5, 1.5) these are 4 and 2, so it stops short; parallel sides give 2 and 2.
TEST(EdgeCrossesSide, NeedsBothSegmentsToStraddleEachOther) {
  const Point2 p(0, 0), q(2, 2), n(-2, 2);  // edge with its left normal
  const struct {
    const char* name;
    Point2 r, s;
    bool crosses;
  } cases[] = {
      {"crossing", {0, 2}, {2, 0}, true},
      {"side short of the edge's line", {0, 2}, {0.5f, 1.5f}, false},
      {"edge short of the side's line", {2, 4}, {4, 2}, false},
      {"parallel", {0, 1}, {2, 3}, false},
  };
  for (const auto& c : cases) {
    const Point2 d = c.s - c.r;
    EXPECT_EQ(verrandor::EdgeCrossesSide(p, q, n, c.r, c.s, Point2(-d.y, d.x)), c.crosses)
        << c.name;
  }
}

// Triangular cells have an even x + y. Of these, the honeycomb cases drop y = 4 modulo 6 in even
// columns and y = 1 modulo 6 in odd ones. The remainder must be non-negative: (0, -2) counts as 4
// and is dropped, (-1, -1) as 5 and is kept.
TEST(LatticeKeepsCell, SquareKeepsAllTriangularTheEvenHoneycombLessAThird) {
  const struct {
    int x, y;
    bool triangular, honeycomb;
  } cases[] = {
      {0, 0, true, true},   {1, 0, false, false}, {0, 2, true, true},   {0, 4, true, false},
      {0, -2, true, false}, {1, 1, true, false},  {1, 3, true, true},   {1, 5, true, true},
      {1, 7, true, false},  {2, 4, true, false},  {3, 1, true, false},  {-1, 1, true, false},
      {-1, -1, true, true}, {-2, 4, true, false}, {2, 3, false, false}, {-3, 2, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(verrandor::LatticeKeepsCell(c.x, c.y, verrandor::kLatticeSquare));
    EXPECT_EQ(verrandor::LatticeKeepsCell(c.x, c.y, verrandor::kLatticeTriangular), c.triangular)
        << c.x << "," << c.y;
    EXPECT_EQ(verrandor::LatticeKeepsCell(c.x, c.y, verrandor::kLatticeHoneycomb), c.honeycomb)
        << c.x << "," << c.y;
  }
}

TEST(CellJitter, StaysInTheUnitDiscAndDependsOnlyOnCellAndSeed) {
  int differentForOtherSeed = 0;
  for (int cx = -20; cx < 20; ++cx)
    for (int cy = -20; cy < 20; ++cy) {
      const Point2 jitter = verrandor::CellJitter(cx, cy, 12345);
      ASSERT_LE(jitter.x * jitter.x + jitter.y * jitter.y, 1.0f);
      ASSERT_EQ(jitter, verrandor::CellJitter(cx, cy, 12345));
      differentForOtherSeed += !(jitter == verrandor::CellJitter(cx, cy, 12346));
    }
  // The loops visit 40 x 40 = 1600 cells, so a few chance matches between the two seeds are
  // tolerated.
  EXPECT_GT(differentForOtherSeed, 1500);
  // Swapped coordinates must not share a jitter, which a seed symmetric in x and y would cause.
  EXPECT_FALSE(verrandor::CellJitter(3, 4, 0) == verrandor::CellJitter(4, 3, 0));
  // Extreme cells and seeds wrap instead of overflowing.
  verrandor::CellJitter(INT32_MAX, INT32_MAX, INT32_MAX);
}

TEST(CellJitter, SeedsFromTheCellAndDrawsUntilInsideTheDisc) {
  // rand: two discarded, r3, r4, two discarded; Rand01: a rejected pair, then a = 0.5, b = -0.5.
  rand_testing::ScopedRandScript script(
      {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.99f, 0.99f, 0.75f, 0.25f});
  // The pair 0.99, 0.99 maps to 0.98, 0.98, whose squares sum to about 1.92, outside the disc.
  // Next, 0.75 and 0.25 map to 0.5 and -0.5, with sum 0.5, and are accepted.
  const Point2 jitter = verrandor::CellJitter(7, 11, 12345);
  EXPECT_EQ(jitter, Point2(-0.5f, 0.5f)) << "the second draw is the u offset";
  const auto& calls = script.Calls();
  // Ten scripted draws plus two seedings; the assertion also guards the indexing below.
  ASSERT_EQ(calls.size(), 12u);
  EXPECT_EQ(calls[0].call, rand_testing::Call::Srand);
  EXPECT_EQ(calls[0].seed, 7);
  const int r3 = static_cast<int>(calls[3].value), r4 = static_cast<int>(calls[4].value);
  EXPECT_EQ(calls[5].call, rand_testing::Call::Srand);
  // The first seeding uses only the cell's x; its y and the pattern seed enter here, mixed with
  // the third and fourth draws.
  EXPECT_EQ(calls[5].seed, r4 ^ (r3 + 11) ^ 12345);
  for (size_t k = 8; k < 12; ++k) EXPECT_EQ(calls[k].call, rand_testing::Call::Rand01);
}

}  // namespace
