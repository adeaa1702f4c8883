/*
 * Builds wire shapes from straight two-point segments, all of which reach the graphics window
 * through DrawSegment. Curves are sampled at even parameter steps, each step joining the previous
 * point to the next. The icon combines arcs, Bezier curves, rings and tufts scaled from one size,
 * and PainterIconCorners has to be kept in step with it when its proportions change. The box and
 * cross helpers transform their points by a matrix before drawing.
 */
#include "paint/painter_drawing.h"

#include <cmath>
#include <numbers>

#include "host/graphics_window.h"

namespace verrandor {

namespace {

constexpr double kPi = std::numbers::pi;
// The angle between two blades of a tuft.
constexpr double kTuftBladeStep = 0.55115664;

Point3 Flat(float x, float y, float z) { return Point3(x, y, z); }

}  // namespace

void DrawSegment(GraphicsWindow* gw, const Point3& a, const Point3& b) {
  Point3 ends[2] = {a, b};
  gw->segment(ends, 1);
}

// Blends p0-p1 and p1-p2 by u, then blends the two results by u again. The last step has u = 1 and
// so ends on p2; an n of zero or less draws nothing.
void DrawBezier(GraphicsWindow* gw, const Point3& p0, const Point3& p1, const Point3& p2, int n) {
  Point3 previous = p0;
  for (int k = 1; k <= n; ++k) {
    const float u = static_cast<float>(k) / static_cast<float>(n);
    const Point3 next = (p0 + (p1 - p0) * u) * (1.0f - u) + (p1 + (p2 - p1) * u) * u;
    DrawSegment(gw, previous, next);
    previous = next;
  }
}

void DrawQuarterArc(GraphicsWindow* gw, const Point3& p0, const Point3& p1, const Point3& p2) {
  // The centre of the ellipse is the corner opposite p1. At theta 0 the formula below gives origin
  // + (p1 - p2) = p0, and at k = 8, a quarter turn, origin + (p1 - p0) = p2.
  const Point3 origin = p0 + p2 - p1;
  Point3 previous = p0;
  for (int k = 1; k <= 8; ++k) {
    const double theta = k * kPi / 16.0;
    const Point3 next = origin + (p1 - p0) * static_cast<float>(std::sin(theta)) +
                        (p1 - p2) * static_cast<float>(std::cos(theta));
    DrawSegment(gw, previous, next);
    previous = next;
  }
}

void DrawRing(GraphicsWindow* gw, float z, float r) {
  // This is the loop's formula at angle 0, so the step k = 16, a full turn, closes the ring.
  Point3 previous = Flat(0.0f, r, z);
  for (int k = 1; k <= 16; ++k) {
    const double theta = k * kPi / 8.0;
    const Point3 next = Flat(r * static_cast<float>(std::sin(theta)), r * static_cast<float>(std::cos(theta)), z);
    DrawSegment(gw, previous, next);
    previous = next;
  }
}

void DrawTuft(GraphicsWindow* gw, const Point3& base, float a, float startDegrees) {
  double angle = startDegrees * kPi / 180.0;
  const Point3 control(base.x, base.y, base.z + a);
  for (int k = 0; k < 16; ++k) {
    // The angle advances before it is used, so the first blade stands one step past startDegrees.
    // Tips sink by a/16 per blade, from height a at k = 0 to a/16 at k = 15.
    angle += kTuftBladeStep;
    const Point3 tip(base.x + a * static_cast<float>(std::sin(angle)), base.y + a * static_cast<float>(std::cos(angle)),
                     base.z + a - static_cast<float>(k) * a * 0.0625f);
    DrawBezier(gw, base, control, tip, 8);
  }
}

void DrawBoxEdges(GraphicsWindow* gw, const Matrix3& tm, const Box3& box) {
  Point3 corners[8];
  // Corners are transformed before they are joined, so the edges follow any rotation in tm. Corner
  // 0 joins 1, 2 and 4; starting only where the bit is clear draws each edge once.
  for (int i = 0; i < 8; ++i) corners[i] = box[i] * tm;
  // Corner i has the maximum along x, y, z where bit 0, 1, 2 is set: an edge joins two corners
  // that differ in one bit.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if ((i & bit) == 0) DrawSegment(gw, corners[i], corners[i | bit]);
}

void DrawCross(GraphicsWindow* gw, const Matrix3& tm, const Box3& box) {
  const Point3 lo = box.Min(), hi = box.Max(), c = box.Center();
  DrawSegment(gw, Point3(c.x, c.y, lo.z) * tm, Point3(c.x, c.y, hi.z) * tm);
  DrawSegment(gw, Point3(c.x, lo.y, c.z) * tm, Point3(c.x, hi.y, c.z) * tm);
  DrawSegment(gw, Point3(lo.x, c.y, c.z) * tm, Point3(hi.x, c.y, c.z) * tm);
}

void DrawPainterIcon(GraphicsWindow* gw, float iconSize) {
  const float h = iconSize * 0.5f;
  const Point3 tip(h, -h, -2.0f * h);
  // The bristles: eight curves from the ferrule's rim down to the tip.
  for (int k = 0; k < 8; ++k) {
    const double theta = k * kPi / 4.0;
    const float qx = h * static_cast<float>(std::cos(theta));
    const float qy = -h * static_cast<float>(std::sin(theta));
    // The arc ends at 0.3 of the rim's radius at height h, which is where the handle's lower ring
    // lies.
    DrawQuarterArc(gw, Point3(qx, qy, 0.0f), Point3(qx, qy, h), Point3(0.3f * qx, 0.3f * qy, h));
    DrawBezier(gw, Point3(qx, qy, 0.0f), Point3(qx, qy, -1.5f * h), tip, 12);
  }
  // The handle.
  DrawRing(gw, h, 0.3f * h);
  DrawRing(gw, 3.0f * h, 0.4f * h);
  DrawSegment(gw, Point3(-0.3f * h, 0, h), Point3(0, 0.4f * h, 3.0f * h));
  DrawSegment(gw, Point3(0.3f * h, 0, h), Point3(0, -0.4f * h, 3.0f * h));
  DrawSegment(gw, Point3(0, -0.3f * h, h), Point3(0.4f * h, 0, 3.0f * h));
  DrawSegment(gw, Point3(0, 0.3f * h, h), Point3(-0.4f * h, 0, 3.0f * h));
  // The trail of tufts on the ground below the tip.
  struct Tuft {
    float x, y, size, startDegrees;
  };
  static constexpr Tuft kTufts[] = {{1.0f, -1.0f, 0.1f, 100},  {1.0f, -1.1f, 0.15f, 200}, {1.3f, -1.1f, 0.2f, 300},
                                    {1.3f, -1.5f, 0.3f, 400},  {1.8f, -1.5f, 0.4f, 500},  {1.8f, -2.0f, 0.5f, 600},
                                    {2.5f, -2.0f, 0.6f, 700}};
  for (const Tuft& tuft : kTufts)
    DrawTuft(gw, Point3(tuft.x * h, tuft.y * h, -2.0f * h), tuft.size * h, tuft.startDegrees);
}

std::array<Point3, 8> PainterIconCorners(float iconSize) {
  const float b = iconSize;
  // The last tuft's blades reach 1.3b below the origin in y (its base at -b, its size 0.3b).
  const float xs[2] = {-b, 2.6f * b}, ys[2] = {-1.3f * b, 3.1f * b}, zs[2] = {-2.0f * b, 3.0f * b};
  std::array<Point3, 8> corners;
  // Bits 0, 1 and 2 of i choose the high x, y and z, so i = 5 gives high x, low y, high z. Here b
  // is the full icon size, twice the h of DrawPainterIcon: the handle's top at 3h is 1.5b.
  for (int i = 0; i < 8; ++i) corners[i] = Point3(xs[i & 1], ys[(i >> 1) & 1], zs[(i >> 2) & 1]);
  return corners;
}

}  // namespace verrandor
