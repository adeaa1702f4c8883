#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/border_field.h"
#include "engine/border_field_bound.h"
#include "engine/border_field_layout.h"
#include "engine/border_settings.h"
#include "engine/curve_value_range.h"
#include "host/rand_testing.h"

namespace {

using verrandor::BorderFieldNode;
using verrandor::BorderLine;
using verrandor::BorderSegment;
using verrandor::BorderSettings;
using verrandor::WorldSegment;

struct Field {
  double sum = 0.0;
  Point3 vector;  // in float, enough for comparisons
};

Field Query(const BorderFieldNode& root, const Point3& q) {
  double sum = 0.0, vector[3] = {0.0, 0.0, 0.0};
  verrandor::AccumulateBorderField(root, q, sum, vector);
  return {sum, Point3(static_cast<float>(vector[0]), static_cast<float>(vector[1]), static_cast<float>(vector[2]))};
}

Field ExactSum(std::span<const BorderSegment> segments, const Point3& q) {
  double sum = 0.0, vector[3] = {0.0, 0.0, 0.0};
  for (const BorderSegment& segment : segments) verrandor::AccumulateSegment(segment, q, sum, vector);
  return {sum, Point3(static_cast<float>(vector[0]), static_cast<float>(vector[1]), static_cast<float>(vector[2]))};
}

std::unique_ptr<BorderFieldNode> SplineField(std::vector<BorderLine> lines) {
  std::unique_ptr<BorderFieldNode> root;
  EXPECT_EQ(verrandor::BuildBorderField(root, lines, 1, {}, 0), 1);
  return root;
}

std::vector<BorderSegment> SegmentsOf(const BorderLine& line) {
  std::vector<BorderSegment> segments;
  const size_t count = line.closed ? line.points.size() : line.points.size() - 1;
  for (size_t i = 0; i < count; ++i) {
    BorderSegment segment;
    verrandor::SetBorderSegment(segment, line.points[i], line.points[(i + 1) % line.points.size()]);
    segments.push_back(segment);
  }
  return segments;
}

// A straight open line along x from x0 to x1 in `pieces` equal segments.
BorderLine StraightLine(float x0, float x1, int pieces) {
  BorderLine line;
  for (int i = 0; i <= pieces; ++i) line.points.emplace_back(x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(pieces), 0.0f, 0.0f);
  return line;
}

// A closed wavy outline of radius about 40 that also rises and falls.
BorderLine WavyOutline(int points) {
  BorderLine line{{}, true};
  for (int i = 0; i < points; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / points;
    const double radius = 40.0 + 6.0 * std::sin(9.0 * angle);
    line.points.emplace_back(static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)),
                             static_cast<float>(2.0 * std::sin(5.0 * angle)));
  }
  return line;
}

ICurve LinearCurve(float y0, float y1) {
  ICurve curve;
  curve.Insert(0, CurvePoint{{0, y0}, {}, {}, CURVE_POINT_CORNER | CURVE_POINT_END});
  curve.Insert(1, CurvePoint{{1, y1}, {}, {}, CURVE_POINT_CORNER | CURVE_POINT_END});
  return curve;
}

float RelativeDifference(const Point3& a, const Point3& b) { return (a - b).Length() / b.Length(); }

// ---- The exact field of one segment ----

// The integrals by Simpson's rule, in double.
Field NumericalIntegral(const BorderSegment& segment, const Point3& q) {
  const int steps = 200000;
  const double length = segment.length;
  double sum = 0.0, vector[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i <= steps; ++i) {
    const double s = length * i / steps;
    const double weight = (i == 0 || i == steps) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    double delta[3], r2 = 0.0;
    for (int k = 0; k < 3; ++k) {
      delta[k] = static_cast<double>(q[k]) - (static_cast<double>(segment.start[k]) + static_cast<double>(segment.direction[k]) * s);
      r2 += delta[k] * delta[k];
    }
    const double r = std::sqrt(r2);
    sum += weight / (r2 * r);
    for (int k = 0; k < 3; ++k) vector[k] += weight * delta[k] / (r2 * r2 * r);
  }
  const double h = length / steps / 3.0;
  return {sum * h, Point3(static_cast<float>(vector[0] * h), static_cast<float>(vector[1] * h), static_cast<float>(vector[2] * h))};
}

TEST(BorderSegmentField, IsTheIntegralAlongTheSegment) {
  const Point3 start(1, 2, 3);
  const Point3 direction = Point3(2, -1, 0.5f).Normalize();
  const Point3 across = Point3(1, 2, 0).Normalize();  // perpendicular to direction
  BorderSegment segment;
  verrandor::SetBorderSegment(segment, start, start + direction * 7.0f);

  const struct {
    float along, off;  // Q = start + direction * along + across * off
    const char* what;
  } cases[] = {
      {3.5f, 0.5f, "opposite the middle"},
      {0.0f, 1.0f, "opposite the start"},
      {-2.0f, 0.3f, "before the start"},
      {9.0f, 0.01f, "beyond the end, near its line"},
      {9.0f, 1e-4f, "beyond the end, nearer still"},
      {9.0f, 0.0f, "on the line beyond the end"},
      {-0.5f, 0.0f, "on the line before the start"},
      {20.0f, 15.0f, "far away"},
  };
  for (const auto& c : cases) {
    const Point3 q = start + direction * c.along + across * c.off;
    double sum = 0.0, vector[3] = {0.0, 0.0, 0.0};
    verrandor::AccumulateSegment(segment, q, sum, vector);
    const Point3 v(static_cast<float>(vector[0]), static_cast<float>(vector[1]), static_cast<float>(vector[2]));
    const Field expected = NumericalIntegral(segment, q);
    EXPECT_NEAR(sum, expected.sum, 1e-5 * expected.sum) << c.what;
    EXPECT_LT(RelativeDifference(v, expected.vector), 1e-5f) << c.what;
  }
}

TEST(BorderSegmentField, OnTheLineBeyondTheSegmentItIsTheClosedFormLimit) {
  BorderSegment segment;
  verrandor::SetBorderSegment(segment, Point3(0, 0, 0), Point3(4, 0, 0));
  // At x = 6: integral of 1 / (6 - s)^3 over [0, 4] = 1/(2*2^2) - 1/(2*6^2); the vector points
  // away from the segment with (1/2^3 - 1/6^3) / 3.
  double sum = 0.0, vector[3] = {0.0, 0.0, 0.0};
  verrandor::AccumulateSegment(segment, Point3(6, 0, 0), sum, vector);
  EXPECT_DOUBLE_EQ(sum, 1.0 / 8.0 - 1.0 / 72.0);
  EXPECT_NEAR(vector[0], (1.0 / 8.0 - 1.0 / 216.0) / 3.0, 1e-15);
  EXPECT_EQ(vector[1], 0.0);
  EXPECT_EQ(vector[2], 0.0);
}

TEST(BorderSegmentField, OnTheSegmentThePotentialIsInfinite) {
  BorderSegment segment;
  verrandor::SetBorderSegment(segment, Point3(0, 0, 0), Point3(4, 0, 0));
  for (const Point3& q : {Point3(2, 0, 0), Point3(0, 0, 0), Point3(4, 0, 0)}) {
    double sum = 0.5, vector[3] = {1.0, 2.0, 3.0};
    verrandor::AccumulateSegment(segment, q, sum, vector);
    EXPECT_TRUE(std::isinf(sum)) << q.x;
    EXPECT_EQ(vector[0], 1.0);
    EXPECT_EQ(vector[1], 2.0);
    EXPECT_EQ(vector[2], 3.0);
  }
}

// ---- The field of the octree ----

TEST(BorderField, OneLongSegmentAtDistanceOne) {
  // Opposite the middle of a segment of length 100: sum = 2 * 50 / sqrt(50^2 + 1), and the
  // vector points away from the segment with (2t - 2t^3/3), t = 50 / sqrt(50^2 + 1).
  const double t = 50.0 / std::sqrt(2501.0);
  for (int pieces : {1, 100}) {
    const auto root = SplineField({StraightLine(-50, 50, pieces)});
    const Field field = Query(*root, Point3(0, 1, 0));
    // Cut into pieces, the far pieces are answered by point sources.
    const float tolerance = pieces == 1 ? 1e-5f : 1e-3f;
    EXPECT_NEAR(field.sum, 2.0 * t, tolerance) << pieces << " pieces";
    EXPECT_NEAR(field.vector.x, 0.0f, tolerance) << pieces << " pieces";
    EXPECT_NEAR(field.vector.y, static_cast<float>(2.0 * t - 2.0 * t * t * t / 3.0), tolerance) << pieces << " pieces";
    EXPECT_NEAR(field.vector.z, 0.0f, tolerance) << pieces << " pieces";
  }
}

// Walks the octree's inner cells and, for each, compares the field just inside and just outside
// the sphere where the cell turns into a point source. Reports the largest relative change.
struct SwitchJumps {
  float potential = 0.0f;
  float vector = 0.0f;
};

SwitchJumps LargestJumpsAtSwitches(const BorderFieldNode& root) {
  SwitchJumps jumps;
  auto visit = [&](auto& self, const BorderFieldNode& node) -> void {
    if (node.IsLeaf()) return;
    const float radius = 3.0f * std::sqrt(node.halfEdgeSquared);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          if (node.totalLength == 0.0f || (dx == 0 && dy == 0 && dz == 0)) continue;
          const Point3 direction = Point3(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)).Normalize();
          const Field inside = Query(root, node.centre + direction * (radius * 0.9999f));
          const Field outside = Query(root, node.centre + direction * (radius * 1.0001f));
          jumps.potential = std::max(jumps.potential, static_cast<float>(std::fabs(inside.sum - outside.sum) / outside.sum));
          jumps.vector = std::max(jumps.vector, RelativeDifference(inside.vector, outside.vector));
        }
    for (const auto& child : node.children) self(self, *child);
  };
  visit(visit, root);
  return jumps;
}

TEST(BorderField, ChangesLittleWhereTheOctreeSwitchesToPointSources) {
  // Where a cell turns into a point source, the field of its pieces hands over to the point
  // source's; a term of the wrong sign, or a source away from the pieces, shows up here as a
  // jump of the size of the field itself.
  for (const BorderLine& line : {StraightLine(0, 64, 64), WavyOutline(400)}) {
    const auto root = SplineField({line});
    const SwitchJumps jumps = LargestJumpsAtSwitches(*root);
    EXPECT_LT(jumps.potential, 0.25f) << line.points.size() << " points";
    EXPECT_LT(jumps.vector, 0.5f) << line.points.size() << " points";
  }
}

TEST(BorderField, AgreesWithTheExactSumNearTheBorder) {
  const BorderLine outline = WavyOutline(1000);
  const auto root = SplineField({outline});
  const std::vector<BorderSegment> segments = SegmentsOf(outline);
  RandGenerator generator;
  generator.srand(7);
  for (int i = 0; i < 500; ++i) {
    const Point3& near = outline.points[static_cast<size_t>(generator.rand()) % outline.points.size()];
    const Point3 q = near + Point3(generator.Rand11(), generator.Rand11(), generator.Rand11()) * 2.0f;
    const Field tree = Query(*root, q), exact = ExactSum(segments, q);
    EXPECT_NEAR(tree.sum, exact.sum, 0.01 * exact.sum) << q.x << ", " << q.y << ", " << q.z;
    EXPECT_LT(RelativeDifference(tree.vector, exact.vector), 0.01f) << q.x << ", " << q.y << ", " << q.z;
  }
}

TEST(BorderField, ZeroLengthSegmentsAreLeftOut) {
  BorderLine repeated{{{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 0, 0}}, true};
  const BorderLine clean{{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, true};
  const auto withRepeats = SplineField({repeated});
  const auto withoutRepeats = SplineField({clean});
  EXPECT_FLOAT_EQ(withRepeats->totalLength, withoutRepeats->totalLength);
  for (const Point3& q : {Point3(5, 1, 0), Point3(-3, 0, 0), Point3(10, -2, 1), Point3(20, 20, 20)}) {
    const Field a = Query(*withRepeats, q), b = Query(*withoutRepeats, q);
    EXPECT_TRUE(std::isfinite(a.sum) && std::isfinite(a.vector.x) && std::isfinite(a.vector.y) && std::isfinite(a.vector.z));
    EXPECT_DOUBLE_EQ(a.sum, b.sum);
    EXPECT_EQ(a.vector, b.vector);
  }
}

TEST(BorderField, TakesSplineLinesAndSurfaceEdgesByTheirSwitches) {
  const std::vector<BorderLine> lines{StraightLine(0, 10, 1), {{{0, 5, 0}, {3, 5, 0}, {3, 8, 0}}, true}};
  const std::vector<WorldSegment> edges{{{0, -5, 0}, {10, -5, 0}}, {{1, 1, 1}, {1, 1, 1}}};
  const struct {
    int useSpline, useSurface;
    float totalLength;
  } cases[] = {
      {0, 0, 0.0f},
      {1, 0, 10.0f + 3.0f + 3.0f + std::sqrt(18.0f)},  // closed lines close, open ones do not
      {0, 1, 10.0f},                                   // the zero-length edge adds nothing
      {1, 1, 20.0f + 3.0f + 3.0f + std::sqrt(18.0f)},
  };
  for (const auto& c : cases) {
    std::unique_ptr<BorderFieldNode> root;
    ASSERT_EQ(verrandor::BuildBorderField(root, lines, c.useSpline, edges, c.useSurface), 1);
    EXPECT_NEAR(root->totalLength, c.totalLength, 1e-4f) << c.useSpline << c.useSurface;
  }
  // Without any segment the field is one empty cell around the origin.
  std::unique_ptr<BorderFieldNode> root;
  verrandor::BuildBorderField(root, lines, 0, edges, 0);
  EXPECT_TRUE(root->IsLeaf());
  EXPECT_EQ(root->box.Min(), Point3(-1, -1, -1));
  EXPECT_EQ(Query(*root, Point3(0, 0, 0)).sum, 0.0);
  verrandor::FreeBorderField(root);
  EXPECT_EQ(root, nullptr);
}

// ---- The query through the layout ----

// Query points of every kind: anywhere around the border, near it, on its points and pieces,
// on a piece's line beyond its ends, and far away.
std::vector<Point3> QueryPointsAround(const BorderLine& line) {
  RandGenerator generator;
  generator.srand(5);
  std::vector<Point3> points;
  for (int i = 0; i < 400; ++i) {
    points.emplace_back(generator.Rand11() * 60, generator.Rand11() * 60, generator.Rand11() * 4);
    const Point3& on = line.points[static_cast<size_t>(generator.rand()) % line.points.size()];
    const Point3& next = line.points[(static_cast<size_t>(generator.rand()) + 1) % line.points.size()];
    points.push_back(on + Point3(generator.Rand11(), generator.Rand11(), generator.Rand11()) * 0.5f);
    points.push_back(on);
    points.push_back(on + (next - on) * 0.5f);
    points.push_back(on + (next - on) * 1.5f);
  }
  points.emplace_back(1e4f, -3e4f, 50.0f);
  return points;
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// The outline of a 50 x 50 square in 0.5 pieces, as a plane's open edges give it.
BorderLine SquareOutline() {
  BorderLine square{{}, true};
  for (int i = 0; i < 100; ++i) square.points.emplace_back(-25.0f + 0.5f * static_cast<float>(i), -25.0f, 0.0f);
  for (int i = 0; i < 100; ++i) square.points.emplace_back(25.0f, -25.0f + 0.5f * static_cast<float>(i), 0.0f);
  for (int i = 0; i < 100; ++i) square.points.emplace_back(25.0f - 0.5f * static_cast<float>(i), 25.0f, 0.0f);
  for (int i = 0; i < 100; ++i) square.points.emplace_back(-25.0f, 25.0f - 0.5f * static_cast<float>(i), 0.0f);
  return square;
}

TEST(BorderFieldQuery, GivesTheOctreesSumsToTheLastBit) {
  // The plane's outline of 0.5 pieces (many cells, long runs of pieces per leaf), a wavy
  // outline that rises and falls, and a line of one piece (the root is a leaf).
  for (const BorderLine& line : {SquareOutline(), WavyOutline(1000), StraightLine(-3, 3, 1)}) {
    const auto root = SplineField({line});
    int differences = 0;
    for (const Point3& q : QueryPointsAround(line)) {
      double treeSum = 0.0, treeVector[3] = {0.0, 0.0, 0.0};
      double sum = 0.0, vector[3] = {0.0, 0.0, 0.0};
      verrandor::AccumulateBorderField(*root, q, treeSum, treeVector);
      verrandor::QueryBorderField(*root, q, sum, vector);
      // On the border the vector is not read; the sum is infinite in both.
      const bool same = SameBits(sum, treeSum) &&
                        (std::isinf(sum) || (SameBits(vector[0], treeVector[0]) && SameBits(vector[1], treeVector[1]) &&
                                             SameBits(vector[2], treeVector[2])));
      differences += same ? 0 : 1;
      double potential = 0.0;
      verrandor::QueryBorderPotential(*root, q, potential);
      differences += SameBits(potential, sum) ? 0 : 1;
    }
    EXPECT_EQ(differences, 0) << line.points.size() << " points";
  }
}

TEST(BorderFieldQuery, PointSourceTermsSeveralAtATimeAreThoseOneByOne) {
  RandGenerator generator;
  generator.srand(9);
  for (int sources : {1, 3, 4, 7, 64}) {
    auto lanes = std::make_unique<verrandor::BorderFieldTerms>();
    auto single = std::make_unique<verrandor::BorderFieldTerms>();
    for (int i = 0; i < sources; ++i) {
      // Mixed with the slots of pieces, as a query lists them.
      lanes->count = single->count = lanes->count + i % 3;
      const double delta[3] = {generator.Rand11() * 40.0, generator.Rand11() * 40.0, i % 5 == 0 ? 0.0 : generator.Rand11()};
      const double length = generator.Rand01() * 10.0;
      verrandor::AppendPointSource(delta, length, *lanes);
      verrandor::AppendPointSource(delta, length, *single);
    }
    const std::vector<int> slots(lanes->sourceSlot, lanes->sourceSlot + lanes->sourceCount);
    verrandor::FillPointSourceTerms(*lanes);
    verrandor::FillPointSourceTermsOneByOne(*single);
    EXPECT_EQ(lanes->sourceCount, 0);
    for (int slot : slots) {
      ASSERT_TRUE(SameBits(lanes->potential[slot], single->potential[slot])) << sources;
      for (int k = 0; k < 3; ++k) ASSERT_TRUE(SameBits(lanes->vector[k][slot], single->vector[k][slot])) << sources;
    }
  }
}

TEST(BorderFieldQuery, PieceTermsSeveralAtATimeAreThoseOneByOne) {
  const BorderLine line = WavyOutline(203);
  const auto root = SplineField({line});
  const verrandor::BorderFieldLayout& layout = *root->layout;
  const auto pieces = static_cast<int32_t>(layout.length.size()) - (verrandor::kTermLanes - 1);
  for (const Point3& q : QueryPointsAround(line)) {
    const double at[3] = {q.x, q.y, q.z};
    // Runs of every length from every start, as leaves hand them over.
    for (int32_t first = 0; first < 9; ++first) {
      const int32_t end = std::min(pieces, first + 1 + (first * 37) % 64);
      auto lanes = std::make_unique<verrandor::BorderFieldTerms>();
      auto single = std::make_unique<verrandor::BorderFieldTerms>();
      verrandor::AppendPieceTerms(layout, first, end, at, *lanes);
      verrandor::AppendPieceTermsOneByOne(layout, first, end, at, *single);
      ASSERT_EQ(lanes->count, end - first);
      ASSERT_EQ(single->count, end - first);
      for (int k = 0; k < lanes->count; ++k) {
        ASSERT_TRUE(SameBits(lanes->potential[k], single->potential[k])) << q.x << ", " << q.y << ", " << q.z;
        for (int i = 0; i < 3; ++i)
          ASSERT_TRUE(SameBits(lanes->vector[i][k], single->vector[i][k])) << q.x << ", " << q.y << ", " << q.z;
      }
    }
  }
}

// ---- The octree's cells and pieces ----

TEST(BorderFieldOctree, PiecesOfEveryCellAddUpToItsLength) {
  // A diagonal through the corners of the cells, a segment in the plane where the root splits,
  // and a tangle of random segments: no piece is lost or counted twice.
  const BorderLine triangle{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true};
  BorderLine square{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true};
  const float split = SplineField({square})->centre.x;
  const BorderLine inSplitPlane{{{split, 0.2f, 0}, {split, 0.8f, 0}}, false};
  BorderLine tangle;
  RandGenerator generator;
  generator.srand(3);
  for (int i = 0; i < 300; ++i) tangle.points.emplace_back(generator.Rand11() * 20, generator.Rand11() * 20, generator.Rand11() * 5);

  const std::vector<std::vector<BorderLine>> shapes{{triangle}, {square, inSplitPlane}, {tangle}};
  for (const auto& shape : shapes) {
    const auto root = SplineField(shape);
    float inputLength = 0.0f;
    for (const BorderLine& line : shape)
      for (const BorderSegment& segment : SegmentsOf(line)) inputLength += segment.length;
    EXPECT_NEAR(root->totalLength, inputLength, 1e-4f * inputLength);
    ASSERT_FALSE(root->IsLeaf());
    auto check = [&](auto& self, const BorderFieldNode& node, int depth) -> void {
      if (node.IsLeaf()) {
        EXPECT_FALSE(node.segments.size() > 0 && std::log(static_cast<float>(node.segments.size())) > static_cast<float>(depth));
        return;
      }
      EXPECT_TRUE(node.segments.empty());
      float childLength = 0.0f;
      for (const auto& child : node.children) {
        childLength += child->totalLength;
        self(self, *child, depth + 1);
      }
      EXPECT_NEAR(childLength, node.totalLength, 1e-4f * std::max(node.totalLength, 1.0f)) << "depth " << depth;
    };
    check(check, *root, 0);
  }
}

TEST(BorderFieldOctree, ClipSegmentToBox) {
  const Box3 box(Point3(0, 0, 0), Point3(1, 1, 1));
  const struct {
    Point3 start, end;
    int kept;
    Point3 pieceStart, pieceEnd;
    const char* what;
  } cases[] = {
      {{0.2f, 0.2f, 0.2f}, {0.8f, 0.5f, 0.3f}, 1, {0.2f, 0.2f, 0.2f}, {0.8f, 0.5f, 0.3f}, "inside"},
      {{0.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, 1, {0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, "leaves through a face"},
      {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, 1, {0, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, "passes through"},
      {{-1, -1, 0.5f}, {2, 2, 0.5f}, 1, {0, 0, 0.5f}, {1, 1, 0.5f}, "through two box edges"},
      {{-1, -1, -1}, {3, 3, 3}, 1, {0, 0, 0}, {1, 1, 1}, "through two corners"},
      {{0, 0.2f, 0.2f}, {0, 0.8f, 0.2f}, 1, {0, 0.2f, 0.2f}, {0, 0.8f, 0.2f}, "in the low x face: this cell's"},
      {{1, 0.2f, 0.2f}, {1, 0.8f, 0.2f}, 0, {}, {}, "in the high x face: the neighbour's"},
      {{-0.5f, 0.5f, 0.5f}, {0.5f, 1.5f, 0.5f}, 0, {}, {}, "touches an edge only"},
      {{-2, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}, 0, {}, {}, "ends before the box"},
      {{2, 2, 2}, {3, 2, 5}, 0, {}, {}, "outside"},
  };
  for (const auto& c : cases) {
    BorderSegment segment, piece;
    verrandor::SetBorderSegment(segment, c.start, c.end);
    ASSERT_EQ(verrandor::ClipSegmentToBox(segment, box, piece), c.kept) << c.what;
    if (!c.kept) continue;
    EXPECT_LT((piece.start - c.pieceStart).Length(), 1e-6f) << c.what;
    EXPECT_LT((piece.end - c.pieceEnd).Length(), 1e-6f) << c.what;
    EXPECT_NEAR(piece.length, (c.pieceEnd - c.pieceStart).Length(), 1e-6f) << c.what;
    EXPECT_LT((piece.direction - segment.direction).Length(), 1e-6f) << c.what;
  }
}

TEST(BorderFieldOctree, CubicBoxReachesFurtherOnTheHighSide) {
  Box3 box(Point3(0, 0, 0), Point3(4, 2, 0));
  verrandor::MakeCubicBox(box);
  EXPECT_LT((box.Min() - Point3(-0.1f, -1.1f, -2.1f)).Length(), 1e-6f);
  EXPECT_LT((box.Max() - Point3(4.2f, 3.2f, 2.2f)).Length(), 1e-6f);
}

// ---- Border behaviour of a candidate ----

// Settings over a border field, with Border_Distance, the density and scale entries and curves.
struct Behaviour {
  BorderSettings settings;
  ICurve density = LinearCurve(0, 1);
  ICurve scale = LinearCurve(0, 1);

  Behaviour(std::vector<BorderLine> lines, std::vector<WorldSegment> edges, float distance, bool densityOn, bool scaleOn) {
    verrandor::BuildBorderField(settings.borderField, lines, 1, edges, 1);
    settings.borderDistance = distance;
    settings.borderFuncOn[verrandor::kBorderDensity] = densityOn;
    settings.borderFuncOn[verrandor::kBorderScale] = scaleOn;
    settings.borderCurve[verrandor::kBorderDensity] = &density;
    settings.borderCurve[verrandor::kBorderScale] = &scale;
  }
  Behaviour(const Behaviour&) = delete;

  // Applies the behaviour with a generator seeded `seed`; returns the result, s (from 1) and V.
  int Apply(const Point3& p, int seed, float& s, Point3& v) const {
    RandGenerator generator;
    generator.srand(seed);
    s = 1.0f;
    return verrandor::ApplyBorderBehaviour(settings, 0, p, generator, s, v);
  }
  float KeptFraction(const Point3& p, int tries = 4000) const {
    int kept = 0;
    float s;
    Point3 v;
    for (int seed = 0; seed < tries; ++seed) kept += Apply(p, seed, s, v);
    return static_cast<float>(kept) / static_cast<float>(tries);
  }
};

TEST(BorderBehaviour, ScaleCurveIsReadAtTheDistanceOverBorderDistance) {
  // Opposite the middle of a long border at distance d, x is about d / Border_Distance.
  Behaviour behaviour({StraightLine(-500, 500, 50)}, {}, 4.0f, false, true);
  behaviour.settings.borderFuncOn[verrandor::kBorderRotate] = 1;  // which reads the vector
  for (float d : {0.5f, 1.0f, 2.0f, 3.0f}) {
    float s;
    Point3 v;
    ASSERT_EQ(behaviour.Apply(Point3(3, d, 0), 1, s, v), 1);
    EXPECT_NEAR(s, d / 4.0f, 1e-3f) << d;
    EXPECT_NEAR(v.y, 4.0f / (3.0f * d * d * d), 2e-3f / (d * d * d)) << d;
  }
}

TEST(BorderBehaviour, DensityCurveThinsInstancesTowardsTheBorder) {
  // Density curve 0 at x = 0, 1 at x = 1: the kept fraction follows the distance.
  Behaviour behaviour({StraightLine(-500, 500, 50)}, {}, 10.0f, true, false);
  EXPECT_EQ(behaviour.KeptFraction(Point3(7, 0, 0)), 0.0f) << "none on the border itself";
  for (float d : {2.5f, 5.0f, 7.5f}) EXPECT_NEAR(behaviour.KeptFraction(Point3(7, d, 0)), d / 10.0f, 0.03f) << d;
  EXPECT_EQ(behaviour.KeptFraction(Point3(7, 12, 0)), 1.0f) << "beyond Border_Distance";
}

TEST(BorderBehaviour, CandidateFartherThanBorderDistanceIsUnaffected) {
  // The four open edges of a 100 x 100 square surface, Border_Distance 5.
  const std::vector<WorldSegment> edges{
      {{0, 0, 0}, {100, 0, 0}}, {{100, 0, 0}, {100, 100, 0}}, {{100, 100, 0}, {0, 100, 0}}, {{0, 100, 0}, {0, 0, 0}}};
  Behaviour behaviour({}, edges, 5.0f, true, true);
  for (const Point3& p : {Point3(50, 50, 0), Point3(10, 90, 0), Point3(50, 6, 0), Point3(94, 50, 0)}) {
    for (int seed = 0; seed < 200; ++seed) {
      float s;
      Point3 v;
      ASSERT_EQ(behaviour.Apply(p, seed, s, v), 1) << p.x << ", " << p.y;
      ASSERT_EQ(s, 1.0f) << p.x << ", " << p.y;
    }
  }
  EXPECT_LT(behaviour.KeptFraction(Point3(50, 1, 0)), 0.3f) << "near an edge it thins";
}

TEST(BorderBehaviour, WithoutBordersTheCurvesAreReadAtTheirRightEnd) {
  Behaviour behaviour({}, {}, 5.0f, true, true);
  behaviour.scale = LinearCurve(2, 3);
  behaviour.density = LinearCurve(0, 0.999999f);
  float s;
  Point3 v;
  EXPECT_EQ(behaviour.Apply(Point3(1, 2, 3), 9, s, v), 1);
  EXPECT_FLOAT_EQ(s, 3.0f);
  EXPECT_EQ(v, Point3());
}

TEST(BorderBehaviour, OnTheBorderXIsZeroAndTheVectorZero) {
  Behaviour behaviour({StraightLine(-5, 5, 1)}, {}, 2.0f, false, true);
  behaviour.scale = LinearCurve(0.25f, 1);
  float s;
  Point3 v;
  EXPECT_EQ(behaviour.Apply(Point3(1, 0, 0), 1, s, v), 1);
  EXPECT_FLOAT_EQ(s, 0.25f);
  EXPECT_EQ(v, Point3());
}

TEST(BorderBehaviour, DrawsOneNumberAfterTheDensityCurveOnlyWhenItsEntryIsSet) {
  // At distance 2.5 with Border_Distance 10, x is about 0.25 and so is the linear curve.
  for (const auto& c : {std::pair{0.2f, 1}, std::pair{0.3f, 0}}) {
    Behaviour behaviour({StraightLine(-500, 500, 50)}, {}, 10.0f, true, false);
    rand_testing::ScopedRandScript script({c.first});
    RandGenerator generator;
    float s = 1.0f;
    Point3 v;
    EXPECT_EQ(verrandor::ApplyBorderBehaviour(behaviour.settings, 0, Point3(0, 2.5f, 0), generator, s, v), c.second);
    ASSERT_EQ(script.Calls().size(), 1u);
    EXPECT_EQ(script.Calls()[0].call, rand_testing::Call::Rand01);
  }
  Behaviour behaviour({StraightLine(-500, 500, 50)}, {}, 10.0f, false, true);
  rand_testing::ScopedRandScript script;
  RandGenerator generator;
  float s = 1.0f;
  Point3 v;
  EXPECT_EQ(verrandor::ApplyBorderBehaviour(behaviour.settings, 0, Point3(0, 2.5f, 0), generator, s, v), 1);
  EXPECT_TRUE(script.Calls().empty());
}

// ---- Bounds of the potential beyond the border band ----

// The square outline, a wavy outline, a tangle of random segments and a line of one piece.
std::vector<BorderLine> BoundShapes() {
  BorderLine tangle;
  RandGenerator generator;
  generator.srand(3);
  for (int i = 0; i < 300; ++i) tangle.points.emplace_back(generator.Rand11() * 20, generator.Rand11() * 20, generator.Rand11() * 5);
  return {SquareOutline(), WavyOutline(1000), tangle, StraightLine(-3, 3, 1)};
}

double Potential(const BorderFieldNode& root, const Point3& q) {
  double sum = 0.0;
  verrandor::QueryBorderPotential(root, q, sum);
  return sum;
}

TEST(BorderFieldBound, IsAtLeastThePotentialAtEveryPointOfItsRegion) {
  constexpr double kNoStop = std::numeric_limits<double>::infinity();
  for (const BorderLine& line : BoundShapes()) {
    const auto root = SplineField({line});
    const verrandor::BorderFieldLayout& layout = *root->layout;
    int below = 0, finite = 0;
    for (const Point3& q : QueryPointsAround(line)) {
      const double potential = Potential(*root, q);
      const double at[3] = {q.x, q.y, q.z};
      const double pointBound = verrandor::BorderPotentialBound(layout, at, at, kNoStop);
      const double gridBound = root->boundGrid->Bound(layout, q, kNoStop);
      // A box of 3 units with q at a corner bounds the potential at q as well.
      const double lo[3] = {at[0] - 3.0, at[1], at[2] - 3.0}, hi[3] = {at[0], at[1] + 3.0, at[2]};
      const double boxBound = verrandor::BorderPotentialBound(layout, lo, hi, kNoStop);
      below += potential <= pointBound && potential <= gridBound && potential <= boxBound ? 0 : 1;
      finite += std::isfinite(pointBound) ? 1 : 0;
    }
    EXPECT_EQ(below, 0) << line.points.size() << " points";
    EXPECT_GT(finite, 0) << "most points away from the border have a bound";
  }
}

TEST(BorderFieldBound, GivesUpAboveTheLimitAndOnTheBorder) {
  const auto root = SplineField({SquareOutline()});
  const verrandor::BorderFieldLayout& layout = *root->layout;
  const double centre[3] = {0.0, 0.0, 0.0}, onBorder[3] = {-25.0, 3.0, 0.0};
  const double bound = verrandor::BorderPotentialBound(layout, centre, centre, 1.0);
  EXPECT_GT(bound, Potential(*root, Point3(0, 0, 0)));
  EXPECT_LT(bound, 3.0 * Potential(*root, Point3(0, 0, 0))) << "close to the potential far from the border";
  EXPECT_TRUE(std::isinf(verrandor::BorderPotentialBound(layout, centre, centre, 0.5 * bound)));
  EXPECT_TRUE(std::isinf(verrandor::BorderPotentialBound(layout, onBorder, onBorder, 1e30)));
  const double notANumber[3] = {std::nan(""), 0.0, 0.0};
  EXPECT_TRUE(std::isinf(verrandor::BorderPotentialBound(layout, notANumber, notANumber, 1e30)));

  // A grid cell that gave up keeps giving up; a fresh grid bounds it.
  EXPECT_TRUE(std::isinf(root->boundGrid->Bound(layout, Point3(0, 0, 0), 0.5 * bound)));
  EXPECT_TRUE(std::isinf(root->boundGrid->Bound(layout, Point3(0, 0, 0), 1.0)));
  const verrandor::BorderBoundGrid fresh(root->box.pmin, root->box.pmax.x - root->box.pmin.x);
  const float cellBound = fresh.Bound(layout, Point3(0, 0, 0), 1.0);
  EXPECT_GE(cellBound, bound);
  EXPECT_EQ(fresh.Bound(layout, Point3(0.01f, 0.01f, 0), 1.0), cellBound) << "kept for the cell";
}

TEST(BorderFieldBound, NearALongBorderFollowsItsPieces) {
  // A point 12 units inside the square's side (the potential about 2 / 12^2) is bounded close
  // to its potential: the leaf it faces, 6 units of pieces within about 12 units, is bounded
  // piece by piece rather than by its box.
  const auto root = SplineField({SquareOutline()});
  constexpr double kNoStop = std::numeric_limits<double>::infinity();
  for (const Point3& q : {Point3(0, -13, 0), Point3(7, -13, 0), Point3(-13, 3, 0)}) {
    const double at[3] = {q.x, q.y, q.z};
    const double potential = Potential(*root, q);
    const double bound = verrandor::BorderPotentialBound(*root->layout, at, at, kNoStop);
    EXPECT_GE(bound, potential) << q.x << ", " << q.y;
    EXPECT_LT(bound, 1.22 * potential) << q.x << ", " << q.y;
  }
}

TEST(BorderFieldBound, ThreadsFillingOneGridAgreeWithOneThread) {
  const BorderLine line = WavyOutline(1000);
  const auto root = SplineField({line});
  const auto other = SplineField({line});
  const std::vector<Point3> points = QueryPointsAround(line);
  std::vector<float> alone;
  for (const Point3& q : points) alone.push_back(other->boundGrid->Bound(*other->layout, q, 0.5));
  std::vector<std::vector<float>> found(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < found.size(); ++t)
    threads.emplace_back([&, t] {
      for (const Point3& q : points) found[t].push_back(root->boundGrid->Bound(*root->layout, q, 0.5));
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<float>& bounds : found) EXPECT_EQ(bounds, alone);
}

// Cells' ranges are worked out on their eighth query by whichever thread asks: threads that ask
// at once agree with one thread alone, query by query.
TEST(BorderFieldBound, ThreadsWorkingOutRangesAgreeWithOneThread) {
  const BorderLine line = WavyOutline(1000);
  const auto root = SplineField({line});
  const auto other = SplineField({line});
  const std::vector<Point3> points = QueryPointsAround(line);
  constexpr float kDistance = 0.5f;
  constexpr int kRounds = 10;  // past the queries a cell waits for
  struct Answer {
    bool served;
    float low, high;
    bool operator==(const Answer&) const = default;
  };
  const auto ask = [&](const BorderFieldNode& field, std::vector<Answer>& answers) {
    for (int round = 0; round < kRounds; ++round)
      for (const Point3& q : points) {
        Answer a{};
        a.served = field.boundGrid->BorderValueRange(*field.layout, q, kDistance, a.low, a.high);
        answers.push_back(a);
      }
  };
  std::vector<Answer> alone;
  ask(*other, alone);
  std::vector<std::vector<Answer>> found(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < found.size(); ++t) threads.emplace_back([&, t] { ask(*root, found[t]); });
  for (std::thread& thread : threads) thread.join();
  // Before its range is worked out a cell serves nothing, and how many of its first queries each
  // thread made depends on the others; once served, every answer is the one of one thread.
  const size_t lastRound = alone.size() - points.size();
  size_t served = 0;
  for (size_t i = lastRound; i < alone.size(); ++i) served += alone[i].served ? 1 : 0;
  EXPECT_GT(served, points.size() / 2) << "most cells are worked out by the last round";
  for (const std::vector<Answer>& answers : found) {
    ASSERT_EQ(answers.size(), alone.size());
    for (size_t i = 0; i < answers.size(); ++i) {
      const Answer& final = alone[lastRound + i % points.size()];
      if (answers[i].served) {
        EXPECT_EQ(answers[i], final) << i;
      }
      if (i >= lastRound) {
        EXPECT_EQ(answers[i].served, final.served) << i;
      }
    }
  }
}

// Two short lines at opposite corners of an 11 x 11 square: seen from outside the square, the
// query takes the whole field as one point source between them, nearer than either line.
std::vector<BorderLine> TwoCorners() {
  BorderLine low, high;
  low.points = {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}};
  high.points = {{10, 10, 0}, {10.5f, 10, 0}, {11, 10, 0}};
  return {low, high};
}

TEST(BorderFieldBound, HoldsWhereTheQueryTakesACellAsOnePointSource) {
  const auto root = SplineField(TwoCorners());
  const verrandor::BorderFieldLayout& layout = *root->layout;
  constexpr double kNoStop = std::numeric_limits<double>::infinity();
  RandGenerator generator;
  generator.srand(7);
  int below = 0;
  for (int i = 0; i < 4000; ++i) {
    const Point3 q(generator.Rand11() * 40 + 5, generator.Rand11() * 40 + 5,
                   generator.Rand11() * 10);
    const double at[3] = {q.x, q.y, q.z};
    const double potential = Potential(*root, q);
    below += potential <= verrandor::BorderPotentialBound(layout, at, at, kNoStop) &&
                     potential <= root->boundGrid->Bound(layout, q, kNoStop)
                 ? 0
                 : 1;
  }
  EXPECT_EQ(below, 0);

  // There the potential is 6 % above what the pieces' boxes alone allow: with the band's limit
  // in between, x is below 1 and must not be claimed to be 1.
  const Point3 q(22.3398f, -14.8917f, 8.35485f);
  const float distance = 145.1f;
  const float a = static_cast<float>(Potential(*root, q));
  EXPECT_LT(std::sqrt(2.0f / a) / distance, 1.0f);
  EXPECT_FALSE(verrandor::IsBeyondBorderBand(layout, *root->boundGrid, q, distance));
}

TEST(BorderFieldBound, ProvesXIsOneOnlyWhereItIs) {
  // Border_Distance 0 and below leave no band; a tiny one leaves a thin band, a large one none
  // beyond the border's own box.
  for (const BorderLine& line : BoundShapes()) {
    const auto root = SplineField({line});
    for (float distance : {-1.0f, 0.0f, 1e-3f, 0.5f, 2.0f, 8.0f, 1e4f}) {
      int wrong = 0, proven = 0;
      for (const Point3& q : QueryPointsAround(line)) {
        if (!verrandor::IsBeyondBorderBand(*root->layout, *root->boundGrid, q, distance)) continue;
        ++proven;
        const float a = static_cast<float>(Potential(*root, q));
        const float x = a > 0.0f && distance > 0.0f ? std::min(std::sqrt(2.0f / a) / distance, 1.0f) : 1.0f;
        wrong += x == 1.0f ? 0 : 1;
      }
      EXPECT_EQ(wrong, 0) << line.points.size() << " points, Border_Distance " << distance;
      if (distance <= 0.0f) {
        EXPECT_EQ(proven, static_cast<int>(QueryPointsAround(line).size()));
      } else if (distance == 0.5f) {
        EXPECT_GT(proven, 0) << line.points.size() << " points";
      }
    }
  }
}

TEST(BorderBehaviour, WithoutTheRotateFunctionTheBoundsChangeNoBit) {
  // The rotate function always takes the exact sum; without it most points far from the border
  // skip it. Density and scale must come out the same to the bit, and so must the draws.
  for (const BorderLine& line : BoundShapes()) {
    for (float distance : {0.5f, 3.0f, 12.0f}) {
      Behaviour exact({line}, {}, distance, true, true), bounded({line}, {}, distance, true, true);
      exact.settings.borderFuncOn[verrandor::kBorderRotate] = 1;
      exact.density = bounded.density = LinearCurve(0.2f, 1);
      int differences = 0, seed = 0;
      std::vector<Point3> points = QueryPointsAround(line);
      points.emplace_back(std::nanf(""), 0.0f, 0.0f);
      for (const Point3& p : points) {
        float exactS, boundedS;
        Point3 v;
        ++seed;
        const int kept = exact.Apply(p, seed, exactS, v);
        differences += bounded.Apply(p, seed, boundedS, v) == kept && SameBits(exactS, boundedS) ? 0 : 1;
      }
      EXPECT_EQ(differences, 0) << line.points.size() << " points, Border_Distance " << distance;
    }
  }
}


// ---- Deciding the density curve's test by bounds ----

ICurve CurveThrough(std::vector<CurvePoint> points) {
  ICurve curve;
  for (const CurvePoint& point : points) curve.Insert(curve.GetNumPts(), point);
  return curve;
}

// Density curves of every kind: the default step at 0.5, a ramp, tangents that overshoot 0 .. 1,
// a curve that falls and rises, points out of order, a NaN point, no points.
std::vector<ICurve> DensityCurves() {
  const float nan = std::nanf("");
  return {CurveThrough({{{0, 0}, {}, {}}, {{0.5f, 0}, {}, {}}, {{0.5f, 1}, {}, {}}, {{1, 1}, {}, {}}}),
          LinearCurve(0, 1),
          CurveThrough({{{0, 0}, {}, {0.3f, 1.5f}}, {{1, 1}, {-0.3f, 0.8f}, {}}}),
          CurveThrough({{{0.1f, 0.9f}, {}, {0.1f, -0.5f}}, {{0.4f, 0.1f}, {-0.1f, 0}, {0.1f, 0}},
                        {{0.7f, 0.8f}, {-0.1f, 0.3f}, {0.05f, -0.4f}}, {{0.9f, 0.3f}, {}, {}}}),
          CurveThrough({{{0.6f, 0.2f}, {}, {}}, {{0.2f, 0.7f}, {}, {}}, {{0.9f, 1}, {}, {}}}),
          CurveThrough({{{0, 0}, {}, {}}, {{0.5f, nan}, {}, {}}, {{1, 1}, {}, {}}}),
          ICurve()};
}

TEST(CurveValueRange, HoldsEveryValueOverItsInterval) {
  RandGenerator generator;
  generator.srand(11);
  const std::vector<ICurve> curves = DensityCurves();
  for (size_t c = 0; c < curves.size(); ++c) {
    const verrandor::CurveValueRange range(&curves[c], 0);
    int outside = 0, known = 0;
    for (int i = 0; i < 400; ++i) {
      float xLow = generator.Rand01() * 1.4f - 0.2f, xHigh = xLow + generator.Rand01() * generator.Rand01();
      if (i % 4 == 0) xHigh = xLow;
      float low, high;
      if (!range.Over(xLow, xHigh, low, high)) continue;
      ++known;
      for (int k = 0; k <= 64; ++k) {
        const float x = k == 64 ? xHigh : xLow + (xHigh - xLow) * static_cast<float>(k) / 64.0f;
        const float g = curves[c].GetValue(0, x);
        outside += g >= low && g <= high ? 0 : 1;
      }
    }
    EXPECT_EQ(outside, 0) << "curve " << c;
    EXPECT_EQ(known > 0, c != 5) << "curve " << c;  // only the NaN point leaves every interval open
  }
  float low, high;
  ASSERT_TRUE(verrandor::CurveValueRange().Over(0, 1, low, high));  // no curve: the constant 1
  EXPECT_EQ(low, 1.0f);
  EXPECT_EQ(high, 1.0f);
}

TEST(BorderValue, NeverGrowsWithTheSum) {
  std::vector<double> sums = {0.0, 1e-320, 1e-300, 1e-45, 1e-30, std::numeric_limits<float>::max(),
                              3.4028235677973366e38, 1e300, std::numeric_limits<double>::infinity()};
  RandGenerator generator;
  generator.srand(2);
  for (int i = 0; i < 20000; ++i) sums.push_back(std::exp2(generator.Rand11() * 140.0));
  // Neighbouring doubles around a float's halfway point round either way.
  for (int i = 0; i < 200; ++i) sums.push_back(std::nextafter(0.0125 + 1e-9 * i, 1.0));
  std::sort(sums.begin(), sums.end());
  for (float distance : {-1.0f, 0.0f, 1e-3f, 0.5f, 10.0f, 1e4f, std::nanf("")}) {
    int rises = 0;
    for (size_t i = 1; i < sums.size(); ++i)
      rises += verrandor::BorderValue(sums[i], distance) > verrandor::BorderValue(sums[i - 1], distance) ? 1 : 0;
    EXPECT_EQ(rises, 0) << "Border_Distance " << distance;
  }
}

TEST(BorderFieldRange, HoldsThePotentialOfEveryPointOfItsRegion) {
  for (const BorderLine& line : BoundShapes()) {
    const auto root = SplineField({line});
    int outside = 0, finite = 0;
    for (const Point3& q : QueryPointsAround(line)) {
      for (double size : {0.0, 0.3, 2.0}) {
        const double lo[3] = {q.x - size, q.y - size, q.z - size}, hi[3] = {q.x + size, q.y + size, q.z + size};
        const verrandor::PotentialRange range = verrandor::BorderPotentialRange(*root->layout, lo, hi, 1e-6);
        const double potential = Potential(*root, q);
        outside += potential >= range.low && potential <= range.high ? 0 : 1;
        finite += std::isfinite(range.high) && range.low > 0.0 ? 1 : 0;
      }
    }
    EXPECT_EQ(outside, 0) << line.points.size() << " points";
    EXPECT_GT(finite, 100) << line.points.size() << " points";
  }
}

TEST(BorderFieldRange, TheGridHoldsTheBorderValueOfEveryPointOfItsCells) {
  for (const BorderLine& line : BoundShapes()) {
    const auto root = SplineField({line});
    const float distance = 6.0f;
    int outside = 0, known = 0;
    for (const Point3& q : QueryPointsAround(line)) {
      float xLow = 0.0f, xHigh = 0.0f;
      bool served = false;
      for (int query = 0; query < 8 && !served; ++query)
        served = root->boundGrid->BorderValueRange(*root->layout, q, distance, xLow, xHigh);
      if (!served) continue;
      ++known;
      const float x = verrandor::BorderValue(Potential(*root, q), distance);
      outside += x >= xLow && x <= xHigh ? 0 : 1;
    }
    EXPECT_EQ(outside, 0) << line.points.size() << " points";
    EXPECT_GT(known, 100) << line.points.size() << " points";
    // A grid serves the first Border_Distance it is asked with.
    float xLow, xHigh;
    EXPECT_FALSE(root->boundGrid->BorderValueRange(*root->layout, line.points[0], 2.0f * distance, xLow, xHigh));
  }
}

TEST(BorderBehaviour, DensityDecidedByBoundsKeepsExactlyWhatTheSumKeeps) {
  // The same candidates with the curve's range read (bounds decide where they can) and without
  // it (every candidate takes the exact sum): the same kept candidates and the same draws, before
  // and after the bound grid's cells are worked out.
  const std::vector<ICurve> curves = DensityCurves();
  std::vector<int> decidedByCurve(curves.size(), 0);
  for (const BorderLine& line : BoundShapes()) {
    for (float distance : {4.0f, line.points.size() == 400 ? 12.0f : 0.0f}) {
      if (distance == 0.0f) continue;
      for (size_t c = 0; c < curves.size(); ++c) {
        Behaviour exact({line}, {}, distance, true, false), bounded({line}, {}, distance, true, false);
        exact.density = bounded.density = curves[c];
        bounded.settings.densityRange = verrandor::CurveValueRange(&bounded.density, 0);
        std::vector<Point3> points = QueryPointsAround(line);
        points.emplace_back(std::nanf(""), 0.0f, 0.0f);
        int differences = 0, decided = 0, seed = 0;
        for (int pass = 0; pass < 2; ++pass) {
          if (pass == 1) {
            // Enough queries at every point for the bound grid to work out its cells' ranges.
            const BorderFieldNode& root = *bounded.settings.borderField;
            float xLow, xHigh;
            for (int query = 0; query < 8; ++query)
              for (const Point3& p : points) root.boundGrid->BorderValueRange(*root.layout, p, distance, xLow, xHigh);
          }
          for (const Point3& p : points) {
            RandGenerator exactDraws, boundedDraws;
            exactDraws.srand(++seed);
            boundedDraws.srand(seed);
            float s = 1.0f;
            Point3 v;
            const int kept = verrandor::ApplyBorderBehaviour(exact.settings, 0, p, exactDraws, s, v);
            differences += verrandor::ApplyBorderBehaviour(bounded.settings, 0, p, boundedDraws, s, v) == kept &&
                                   exactDraws.Rand01() == boundedDraws.Rand01()
                               ? 0
                               : 1;
            // Whether the bounds tell, from the grid's range of x at p and the curve's over it.
            float xLow, xHigh, gLow, gHigh;
            RandGenerator draw;
            draw.srand(seed);
            const float u = draw.Rand01();
            const BorderFieldNode& root = *bounded.settings.borderField;
            if (root.boundGrid->BorderValueRange(*root.layout, p, distance, xLow, xHigh) &&
                bounded.settings.densityRange.Over(xLow, xHigh, gLow, gHigh))
              decided += u <= gLow || u > gHigh ? 1 : 0;
          }
        }
        EXPECT_EQ(differences, 0) << line.points.size() << " points, Border_Distance " << distance << ", curve " << c;
        decidedByCurve[c] += decided;
      }
    }
  }
  // Every curve but the one with a NaN point has candidates the bounds decide.
  for (size_t c = 0; c < curves.size(); ++c) EXPECT_EQ(decidedByCurve[c] > 0, c != 5) << "curve " << c;
}


TEST(BorderBehaviour, AnInfiniteBorderDistanceTakesTheExactSum) {
  // Far enough from the border the potential is below 2 / the largest float: x is then infinity
  // over infinity, not a number, and the curve gives its first point's value (0.1), which lies
  // outside its values over 0 .. 1 (0.9).
  Behaviour exact({StraightLine(-1, 1, 2)}, {}, std::numeric_limits<float>::infinity(), true, false);
  Behaviour bounded({StraightLine(-1, 1, 2)}, {}, std::numeric_limits<float>::infinity(), true, false);
  exact.density = bounded.density =
      CurveThrough({{{-2, 0.1f}, {}, {}}, {{-1, 0.9f}, {}, {}}, {{1, 0.9f}, {}, {}}});
  bounded.settings.densityRange = verrandor::CurveValueRange(&bounded.density, 0);
  int differences = 0;
  for (int seed = 1; seed <= 200; ++seed) {
    float s;
    Point3 v;
    const Point3 p(1e14f, 0.0f, 0.0f);
    differences += exact.Apply(p, seed, s, v) == bounded.Apply(p, seed, s, v) ? 0 : 1;
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
