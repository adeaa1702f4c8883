// The wire shapes of the paint object's icon: each is a chain of two-point segments whose
// points follow the shape's curve.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "host/graphics_window.h"
#include "paint/painter_drawing.h"

namespace verrandor {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<DrawnPrimitive> Draw(const std::function<void(GraphicsWindow*)>& draw) {
  GraphicsWindow gw;
  gw.RecordPrimitives(true);
  draw(&gw);
  return gw.Recorded();
}

Point3 P(double x, double y, double z) {
  return Point3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

TEST(PainterDrawingTest, ShapesAreConnectedSegmentChainsThroughTheirCurvesPoints) {
  struct Case {
    const char* name;
    std::function<void(GraphicsWindow*)> draw;
    int segments;
    // Known ends of segments: (segment index, its end point).
    std::vector<std::pair<int, Point3>> ends;
    Point3 start;
  };
  const Point3 p0(0, 0, 0), p1(4, 0, 0), p2(4, 4, 0);
  const double a = 2.0, start = 100 * kPi / 180;
  const Case cases[] = {
      {"bezier", [&](GraphicsWindow* gw) { DrawBezier(gw, p0, p1, p2, 4); }, 4,
       {{1, P(3, 1, 0)}, {3, p2}, {0, P(1.75, 0.25, 0)}}, p0},
      {"quarter arc", [&](GraphicsWindow* gw) { DrawQuarterArc(gw, p0, p1, p2); }, 8,
       // Centre (0, 4, 0): the arc from (0, 0) to (4, 4) through the corner's side.
       {{7, p2}, {3, P(4 * std::sin(kPi / 4), 4 - 4 * std::cos(kPi / 4), 0)}}, p0},
      {"ring", [](GraphicsWindow* gw) { DrawRing(gw, 2.0f, 3.0f); }, 16,
       {{3, P(3, 0, 2)}, {7, P(0, -3, 2)}, {15, P(0, 3, 2)}, {0, P(3 * std::sin(kPi / 8), 3 * std::cos(kPi / 8), 2)}},
       P(0, 3, 2)},
      {"tuft", [&](GraphicsWindow* gw) { DrawTuft(gw, P(1, 2, 3), 2.0f, 100.0f); }, 16 * 8,
       // Blade k ends at its tip: the angle grown k + 1 steps, the height less k sixteenths.
       {{7, P(1 + a * std::sin(start + 0.55115664), 2 + a * std::cos(start + 0.55115664), 3 + a)},
        {15 * 8 + 7, P(1 + a * std::sin(start + 16 * 0.55115664), 2 + a * std::cos(start + 16 * 0.55115664),
                       3 + a - 15 * a * 0.0625)}},
       P(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drawn = Draw(c.draw);
    ASSERT_EQ(static_cast<int>(drawn.size()), c.segments);
    EXPECT_LT((drawn[0].points[0] - c.start).Length(), 1e-5f);
    for (const DrawnPrimitive& segment : drawn) {
      EXPECT_EQ(segment.kind, DrawnPrimitive::kSegment);
      ASSERT_EQ(segment.points.size(), 2u);
    }
    for (const auto& [index, end] : c.ends) {
      const Point3 got = drawn[index].points[1];
      EXPECT_LT((got - end).Length(), 1e-5f) << index << ": " << got.x << ", " << got.y << ", " << got.z;
    }
  }
}

TEST(PainterDrawingTest, TheIconIsTheBrushItsHandleAndSevenTuftsOnTheGround) {
  const auto drawn = Draw([](GraphicsWindow* gw) { DrawPainterIcon(gw, 10.0f); });
  // Eight bristles (an arc of 8 and a curve of 12), two rings of 16, four handle lines, seven
  // tufts of 16 blades of 8.
  ASSERT_EQ(drawn.size(), 8u * 20 + 2 * 16 + 4 + 7 * 128);
  // Every bristle curve ends at the brush tip (h, -h, -2h), h = 5.
  for (int k = 0; k < 8; ++k)
    EXPECT_LT((drawn[k * 20 + 19].points[1] - Point3(5, -5, -10)).Length(), 1e-5f) << k;
  // The first tuft grows from (h, -h, -2h), the last from (2.5h, -2h, -2h).
  const size_t tufts = 8 * 20 + 2 * 16 + 4;
  EXPECT_EQ(drawn[tufts].points[0], Point3(5, -5, -10));
  EXPECT_EQ(drawn[tufts + 6 * 128].points[0], Point3(12.5f, -10, -10));
  EXPECT_NEAR(drawn[tufts + 6 * 128 + 7].points[1].z, -10 + 3.0f, 1e-5f);
}

}  // namespace
}  // namespace verrandor
