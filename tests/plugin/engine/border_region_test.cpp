/*
 * Checks the test that tells on which side of closed border lines a point lies. Lines are drawn by
 * hand, turned into a region by BuildBorderRegion and then queried at points whose answer is
 * known. RegionSettings bundles the region with its on flag and inverse flag for
 * PassesBorderRegion, while two tests ask BorderRegionSide about a bare region. Winding carries
 * the meaning: a counter-clockwise line passes its inside, a clockwise one its outside. The
 * closing test compares the region with a plain crossing-number count over a dense grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/border_region.h"
#include "engine/border_settings.h"

namespace {

using verrandor::BorderLine;
using verrandor::BorderRegion;
using verrandor::BorderSettings;

// A closed rectangle in the plane z = 0, counter-clockwise seen from +z unless clockwise is set.
BorderLine Rectangle(float x0, float y0, float x1, float y1, bool clockwise = false) {
  BorderLine line{{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}, true};
  // Reversal gives (x0, y1), (x1, y1), (x1, y0), (x0, y0): the same outline walked the other way.
  // Only the winding changes, and with it the side that passes.
  if (clockwise) std::reverse(line.points.begin(), line.points.end());
  return line;
}

// Settings with a region built from the lines along the axis.
BorderSettings RegionSettings(std::vector<BorderLine> lines, int axis = 2, int inverse = 0) {
  BorderSettings settings;
  settings.borderInverse = inverse;
  // The build's result doubles as the on flag: 1 when a region was made, 0 when the lines enclose
  // nothing. Flag and region must be set together, since the query receives both through the
  // settings.
  settings.borderRegionOn = verrandor::BuildBorderRegion(settings.borderRegion, lines, axis);
  return settings;
}

struct PassCase {
  Point3 p;
  int passes;
};

// Uses EXPECT, so a wrong point does not hide the ones after it; the printed coordinates tell
// which case failed.
void ExpectPasses(const BorderSettings& settings, std::initializer_list<PassCase> cases) {
  for (const PassCase& c : cases)
    EXPECT_EQ(verrandor::PassesBorderRegion(settings, c.p), c.passes) << c.p.x << ", " << c.p.y << ", " << c.p.z;
}

TEST(BorderRegion, CounterClockwiseSquarePassesItsInside) {
  const BorderSettings settings = RegionSettings({Rectangle(0, 0, 10, 10)});
  ASSERT_EQ(settings.borderRegionOn, 1);
  // (0.5, 9.5) and (9.9, 0.1) sit close to corners, where two edges compete to decide the side.
  // (-30, -30) and (40, 40) lie far beyond the square's bounds, where a query must still get an
  // answer.
  ExpectPasses(settings, {
                             {{5, 5, 0}, 1},
                             {{0.5f, 9.5f, 0}, 1},
                             {{9.9f, 0.1f, 0}, 1},
                             {{5, 5, 250}, 1},  // the height along the axis does not count
                             {{10.5f, 5, 0}, 0},
                             {{5, -0.1f, 0}, 0},
                             {{-30, -30, 0}, 0},
                             {{40, 40, 0}, 0},
                         });
}

TEST(BorderRegion, ClockwiseSquarePassesItsOutside) {
  const BorderSettings settings = RegionSettings({Rectangle(0, 0, 10, 10, true)});
  ExpectPasses(settings, {{{5, 5, 0}, 0}, {{9.9f, 0.1f, 0}, 0}, {{10.5f, 5, 0}, 1}, {{-30, -30, 0}, 1}, {{40, 40, 0}, 1}});
}

TEST(BorderRegion, InverseSwapsTheSides) {
  // Inverse is applied on top of the winding, so a counter-clockwise square with inverse 1 answers
  // like a clockwise one with inverse 0, and the other way round.
  const BorderSettings ccw = RegionSettings({Rectangle(0, 0, 10, 10)}, 2, 1);
  ExpectPasses(ccw, {{{5, 5, 0}, 0}, {{10.5f, 5, 0}, 1}, {{-30, -30, 0}, 1}});
  const BorderSettings cw = RegionSettings({Rectangle(0, 0, 10, 10, true)}, 2, 1);
  ExpectPasses(cw, {{{5, 5, 0}, 1}, {{10.5f, 5, 0}, 0}, {{-30, -30, 0}, 0}});
}

TEST(BorderRegion, AnInnerLineRunningTheOtherWayMakesAHole) {
  // The hole depends on opposite windings: the outer square passes its inside, the inner one its
  // outside. (5, 5) is inside both and fails, while (3.8, 5) is just left of the hole and passes.
  const BorderSettings settings = RegionSettings({Rectangle(0, 0, 10, 10), Rectangle(4, 4, 6, 6, true)});
  ExpectPasses(settings, {
                             {{5, 5, 0}, 0},
                             {{4.2f, 5.8f, 0}, 0},
                             {{3.8f, 5, 0}, 1},
                             {{2, 2, 0}, 1},
                             {{8, 9, 0}, 1},
                             {{12, 5, 0}, 0},
                         });
}

TEST(BorderRegion, ProjectionAxisChoosesThePlane) {
  // The same square drawn in the plane of each axis, counter-clockwise in that axis's
  // projector coordinates: X -> (y, z), Y -> (z, x), Z -> (x, y).
  const struct {
    int axis;
    // The coordinate pairs follow the cyclic order x, y, z. Swapping a and b for one axis would
    // mirror the square, turn its winding round and make the outside pass.
    Point3 (*lift)(float a, float b, float h);  // projector coordinates (a, b), height h along the axis
  } axes[] = {
      {0, [](float a, float b, float h) { return Point3(h, a, b); }},
      {1, [](float a, float b, float h) { return Point3(b, h, a); }},
      {2, [](float a, float b, float h) { return Point3(a, b, h); }},
  };
  for (const auto& axis : axes) {
    // The corners have different heights (3, -2, 7, 1), so the line is not flat. The answers below
    // hold only if the height along the axis is dropped from the line as well as from the queried
    // point.
    BorderLine line{{axis.lift(0, 0, 3), axis.lift(10, 0, -2), axis.lift(10, 10, 7), axis.lift(0, 10, 1)}, true};
    const BorderSettings settings = RegionSettings({line}, axis.axis);
    for (float h : {-100.0f, 0.0f, 55.0f}) {
      EXPECT_EQ(verrandor::PassesBorderRegion(settings, axis.lift(5, 5, h)), 1) << "axis " << axis.axis;
      EXPECT_EQ(verrandor::PassesBorderRegion(settings, axis.lift(15, 5, h)), 0) << "axis " << axis.axis;
      EXPECT_EQ(verrandor::PassesBorderRegion(settings, axis.lift(5, -1, h)), 0) << "axis " << axis.axis;
    }
  }
}

TEST(BorderRegion, TriangleSplitsTheRootWhileCellsHoldMoreEdgesThanTheirDepth) {
  BorderRegion region;
  const std::vector<BorderLine> lines{{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, true}};
  ASSERT_EQ(verrandor::BuildBorderRegion(region, lines, 2), 1);
  EXPECT_EQ(region.edges.size(), 3u);
  // The root has depth 0 and may therefore hold no edges as a leaf, so three edges force a split.
  ASSERT_FALSE(region.root->IsLeaf());
  EXPECT_TRUE(region.root->edges.empty()) << "an inner cell keeps no edges";
  // Every leaf holds no more edges than its depth allows, and every edge hangs somewhere.
  std::vector<const verrandor::BorderEdge2D*> seen;
  // A lambda cannot call itself by name, so it receives itself as self. Depth grows by one per
  // level, which makes it the edge limit of the leaf reached: a leaf two levels down may hold at
  // most two edges.
  auto walk = [&](auto& self, const verrandor::BorderRegionNode& node, size_t depth) -> void {
    if (node.IsLeaf()) {
      EXPECT_LE(node.edges.size(), depth);
      seen.insert(seen.end(), node.edges.begin(), node.edges.end());
      return;
    }
    for (const auto& child : node.children) self(self, *child, depth + 1);
  };
  walk(walk, *region.root, 0);
  // Compares addresses, not values: leaves point into region.edges, so that vector must not
  // reallocate once the tree is built. An edge may turn up in several leaves; one is enough here.
  for (const auto& edge : region.edges) EXPECT_NE(std::find(seen.begin(), seen.end(), &edge), seen.end());
  EXPECT_EQ(verrandor::BorderRegionSide(region, Point3(2, 2, 0)), 1);
  // (6, 6) is within the triangle's bounding box but beyond its slanted side, as 6 + 6 > 10,
  // whereas 2 + 2 < 10 puts the point above inside.
  EXPECT_EQ(verrandor::BorderRegionSide(region, Point3(6, 6, 0)), 0);
}

TEST(BorderRegion, WithoutAClosedLineTheTestIsOff) {
  const std::vector<std::vector<BorderLine>> shapes{
      {},
      {{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false}},  // open
      {{{{3, 3, 0}, {3, 3, 0}, {3, 3, 0}}, true}},      // closed, but every edge has zero length
      {{{}, true}},
  };
  for (const auto& lines : shapes) {
    const BorderSettings settings = RegionSettings(lines);
    // Off means no leftovers: flag 0, no edges and no root. The query below then passes the point
    // instead of rejecting it.
    EXPECT_EQ(settings.borderRegionOn, 0);
    EXPECT_TRUE(settings.borderRegion.edges.empty());
    EXPECT_EQ(settings.borderRegion.root, nullptr);
    EXPECT_EQ(verrandor::PassesBorderRegion(settings, Point3(5, 1, 0)), 1);
  }
}

TEST(BorderRegion, RepeatedPointsAreLeftOut) {
  BorderLine square = Rectangle(0, 0, 10, 10);
  // The list becomes (0, 0), (10, 0), (10, 10), (10, 10), (0, 10), and the next line adds (0, 0)
  // again. Six points on a closed line make six edges, of which (10, 10) to itself and (0, 0) to
  // itself have no length, leaving four.
  square.points.insert(square.points.begin() + 2, square.points[2]);
  square.points.push_back(square.points.front());  // closing point given twice
  const BorderSettings settings = RegionSettings({square});
  EXPECT_EQ(settings.borderRegion.edges.size(), 4u);
  // The last two points lie next to the doubled corners, where a leftover zero-length edge would
  // most easily upset the side.
  ExpectPasses(settings, {{{5, 5, 0}, 1}, {{10, 10.5f, 0}, 0}, {{0.01f, 0.01f, 0}, 1}});
}

// Crossing-number reference for one closed polygon in the xy plane.
bool InsidePolygon(const std::vector<Point3>& polygon, float x, float y) {
  bool inside = false;
  // j trails i by one and starts at the last vertex, so the closing edge is counted too. For an
  // empty polygon the wrapped j is never used, as the loop does not run.
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point3& a = polygon[i];
    const Point3& b = polygon[j];
    // An edge counts when exactly one end is above y, so a horizontal edge is skipped and the
    // division never meets zero. For the square from 0 to 10 and the point (5, 5), the right side
    // crosses at x = 10 and toggles, the left at x = 0 does not, so the point is inside.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

TEST(BorderRegion, AgreesWithCrossingNumbersOnAWavyOutline) {
  BorderLine outline{{}, true};
  const int points = 240;
  for (int i = 0; i < points; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / points;
    // The radius stays between 4 and 16: always positive, so the outline never crosses itself, and
    // within the grid's reach of 17. The growing angle makes it counter-clockwise, so side 1 is
    // the inside.
    const double radius = 10.0 + 4.0 * std::sin(7.0 * angle) + 2.0 * std::cos(3.0 * angle);
    outline.points.emplace_back(static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)), 0.0f);
  }
  BorderRegion region;
  ASSERT_EQ(verrandor::BuildBorderRegion(region, std::span(&outline, 1), 2), 1);
  int mismatches = 0, checked = 0;
  for (float y = -17.0f; y <= 17.0f; y += 0.173f) {
    for (float x = -17.0f; x <= 17.0f; x += 0.173f) {
      ++checked;
      // Counts mismatches rather than expecting at each point, as a broken tree could otherwise
      // print tens of thousands of failures.
      if (verrandor::BorderRegionSide(region, Point3(x, y, 0)) != (InsidePolygon(outline.points, x, y) ? 1 : 0)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << checked;
}

}  // namespace
