#pragma once
// The pieces of a brush stroke that the paint and erase modes share or that the paint step is
// made of, each drawing from the mode's generator in a fixed order:
//   a brush point: u, then the disc (y, x, repeated while outside, then the radius draw);
//   a new instance's transform: the rotation's angles about Z, Y, X, then the log-uniform
//   scale and the per-axis draws for Z, Y, X;
//   the stop test: one draw; the record: one rand().
// A mode owns its generator, made with the mode and never seeded again, so its sequence runs
// on from stroke to stroke; everything here takes the generator as an argument.
#include <cstdint>

#include "host/matrix3.h"
#include "host/point3.h"
#include "host/rand_generator.h"
#include "paint/brush_settings.h"
#include "paint/painted_instance.h"

class ViewExp;
struct Ray;

namespace verrandor {

class PainterListBox;
struct PainterSourceSlot;
struct SurfaceTreeNode;

// A point of the unit disc: y, then x, each in (-1, 1), drawn again together while the point
// lies outside the disc; then scaled by r = U^softness (U a unit draw), which thins the points
// toward the rim, more so for a larger softness.
Point2 SampleBrushDisc(RandGenerator& random, float softness);

// A random point of the brush swept along the move from p to q, in window pixels: a point of
// the segment (u drawn first), offset by the brush radius times a disc sample.
Point2 BrushPoint(RandGenerator& random, const BrushParams& brush, Point2 p, Point2 q);

// How much of the brush along the move lies over the surfaces: ten brush points are cast as
// rays through the view; each hit adds 0.1. Answers 0 without a view or surfaces.
float ProbeBrushHits(ViewExp* vpt, const SurfaceTreeNode* surfaces, RandGenerator& random,
                     const BrushParams& brush, Point2 p, Point2 q);

// The budget of one move from p to q in a window `windowWidth` pixels wide with the share
// `hits` of the brush over the surfaces: it grows with the intensity, the radius and the
// distance moved. A budget that is not a finite positive number is 0: the move places nothing.
double StrokeBudget(float windowWidth, const BrushParams& brush, Point2 p, Point2 q, float hits);

// The transform of a new instance on a surface point whose triangle has the given normal:
// a random rotation about Z, Y and X within the rotation range, acting first, then Z turned
// toward the blend of world Z and the normal (useNormal 0 keeps it upright, 1 aligns it with
// the normal, more tilts it past), then the Z recovery; a random scale acting before all of
// it; the translation is the hit point.
void ApplyBrushRotation(const PaintSettings& settings, RandGenerator& random, Point3 normal, Matrix3& m);
void ApplyBrushScale(const PaintSettings& settings, RandGenerator& random, Matrix3& m);
Matrix3 BrushTransform(const PaintSettings& settings, RandGenerator& random, const Point3& normal,
                       const Point3& hitPoint);

// The source of a new instance: one draw r, then the list's row that r picks by the weights
// of its table (as BuildObjectWeightTable left them) and that row's source entry. -1, after
// the draw all the same, when the list has no row, no row has weight, or the row names no
// entry.
int32_t PickBrushSource(RandGenerator& random, PainterListBox& list);

// The point at distance t along the ray (in units of its direction).
Point3 BrushHitPoint(const Ray& ray, float t);

// How much of the budget an instance of the slot with the transform uses: its squared axis
// lengths times the source's area over the squared width of the view at its box centre. Not a
// finite positive number when the view is missing, has no width there, or the source has no
// area.
double ApparentSize(ViewExp* vpt, const PainterSourceSlot& slot, const Matrix3& tm);

// The stop test of the paint loop: draws a in (0, 1) and answers true (stop, place nothing)
// when the budget is below a times the cost, and also when the cost is not a finite positive
// number, since such an instance would cost nothing and the loop would never end.
bool BrushStopTest(RandGenerator& random, double budget, double cost);

// A new painted instance: unselected, visible, its random value drawn with rand().
PaintedInstance MakePaintedInstance(RandGenerator& random, const Matrix3& tm, int32_t sourceIndex);

// Bounds of one move's loop: draws that place nothing in a row (a missed ray, no source) and
// draws in all. Reaching either ends the move.
inline constexpr int kMaxEmptyBrushDraws = 1000;
inline constexpr int kMaxBrushDrawsPerMove = 100000;

// Counts a move's draws against those bounds.
class BrushDrawCounter {
 public:
  // Call once per repetition, before drawing; false when the move must end.
  bool Next() { return ++total <= kMaxBrushDrawsPerMove && emptyInARow < kMaxEmptyBrushDraws; }
  void Empty() { ++emptyInARow; }
  void Placed() { emptyInARow = 0; }

 private:
  int total = 0;
  int emptyInARow = 0;
};

}  // namespace verrandor
