/*
 * Holds the random and geometric steps of a brush stroke: choosing points under the brush,
 * measuring how much of it lies over surfaces, and turning a hit into a placed instance.
 * StrokeBudget sets how much a move may place, ApparentSize prices each instance and BrushStopTest
 * weighs the two. Each step draws from the caller's generator, so the order of the draws is part
 * of the result.
 */
#include "paint/brush_stroke.h"

#include <cmath>

#include "engine/instance_transform.h"
#include "host/viewexp.h"
#include "lists/list_box.h"
#include "paint/object_weight_table.h"
#include "paint/painter_source_slot.h"
#include "paint/surface_ray_tree.h"

namespace verrandor {

Point2 SampleBrushDisc(RandGenerator& random, float softness) {
  float x = 0.0f, y = 0.0f;
  // Points of the square outside the unit circle are drawn again, which leaves an even spread over
  // the disc. The factor r then pulls them towards the centre, more strongly as softness grows.
  do {
    y = random.Rand11();
    x = random.Rand11();
  } while (x * x + y * y > 1.0f);
  const float r = std::exp(std::log(random.Rand01()) * softness);
  return Point2(r * x, r * y);
}

Point2 BrushPoint(RandGenerator& random, const BrushParams& brush, Point2 p, Point2 q) {
  const float u = random.Rand01();
  const Point2 d = SampleBrushDisc(random, brush.softness);
  // One u serves both coordinates, so the brush centre lies on the segment from p to q.
  return Point2(brush.radius * d.x + (1.0f - u) * p.x + u * q.x,
                brush.radius * d.y + (1.0f - u) * p.y + u * q.y);
}

float ProbeBrushHits(ViewExp* vpt, const SurfaceTreeNode* surfaces, RandGenerator& random,
                     const BrushParams& brush, Point2 p, Point2 q) {
  if (vpt == nullptr || surfaces == nullptr) return 0.0f;
  float h = 0.0f;
  for (int i = 0; i < 10; ++i) {
    const Point2 point = BrushPoint(random, brush, p, q);
    const Ray ray = vpt->MapScreenToWorldRay(point.x, point.y);
    float t = kNoSurfaceHit;
    Point3 normal;
    CastSurfaceRay(surfaces, ray, t, normal);
    // Ten probes of a tenth each: 7 hits give about 0.7.
    if (t != kNoSurfaceHit) h += 0.1f;
  }
  return h;
}

double StrokeBudget(float windowWidth, const BrushParams& brush, Point2 p, Point2 q, float hits) {
  const float inverseWidth = 1.0f / windowWidth;
  const Point2 d = q - p;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Width 1000, intensity 5, radius 20, length 50 and full hits give 0.001 * 5 * 20 * 0.05 * 100 =
  // 0.5. A width of zero yields no finite number and ends as 0.
  const float budget = inverseWidth * brush.intensity * brush.radius * (length * inverseWidth) * hits * 100.0f;
  return std::isfinite(budget) && budget > 0.0f ? static_cast<double>(budget) : 0.0;
}

void ApplyBrushRotation(const PaintSettings& settings, RandGenerator& random, Point3 normal, Matrix3& m) {
  const float k = settings.useNormal;
  Point3 direction(k * normal.x, k * normal.y, (1.0f - k) + k * normal.z);
  const float az = (2.0f * random.Rand01() - 1.0f) * settings.rotationRange[2];
  const float ay = (2.0f * random.Rand01() - 1.0f) * settings.rotationRange[1];
  const float ax = (2.0f * random.Rand01() - 1.0f) * settings.rotationRange[0];
  m = MakeAxisRotation(Point3(ax, ay, az)) * AlignZToDirection(direction) * m;
  ApplyZRecovery(m, settings.zRecovery);
}

void ApplyBrushScale(const PaintSettings& settings, RandGenerator& random, Matrix3& m) {
  const float a = random.Rand01();
  // Mixing logarithms makes shrinking and growing equally likely: bounds of 50 and 200 percent
  // with a = 0.5 give 1, not 1.25.
  const float g = std::exp((1.0f - a) * settings.logScaleMin + a * settings.logScaleMax);
  float s[3];
  for (int k = 2; k >= 0; --k) {
    const float b = random.Rand01();
    s[k] = (b * settings.localScaleFrom[k] + (1.0f - b) * settings.localScaleTo[k]) * g;
  }
  m = MakeScaleMatrix(Point3(s[0], s[1], s[2])) * m;
}

Matrix3 BrushTransform(const PaintSettings& settings, RandGenerator& random, const Point3& normal,
                       const Point3& hitPoint) {
  Matrix3 m;
  ApplyBrushRotation(settings, random, normal, m);
  // The scale is multiplied in front of the rotation, so it acts along the instance's own axes.
  // The position is set last and stays unscaled.
  ApplyBrushScale(settings, random, m);
  m.SetTrans(hitPoint);
  return m;
}

int32_t PickBrushSource(RandGenerator& random, PainterListBox& list) {
  // Drawn before the row check, so an empty list uses up a number as well.
  const float r = random.Rand01();
  if (list.rowCount <= 0) return -1;
  const int row = PickWeightedRow(list.weightTable, list.rowCount, r);
  if (row < 0) return -1;
  const int32_t source = list.GetRow(row)->sourceIndex;
  return source >= 0 && source < 200 ? source : -1;
}

Point3 BrushHitPoint(const Ray& ray, float t) { return ray.p + ray.dir * t; }

double ApparentSize(ViewExp* vpt, const PainterSourceSlot& slot, const Matrix3& tm) {
  if (vpt == nullptr) return 0.0;
  const Matrix3 world = slot.offsetTm * tm;
  float axes = 0.0f;
  for (int row = 0; row < 3; ++row) {
    const Point3 axis = world.GetRow(row);
    axes += axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
  }
  const double width = vpt->GetVPWorldWidth(slot.boxCentre * world);
  // The squared axis lengths grow with the surface area, and the squared view width makes distant
  // instances cheaper in a perspective view.
  return static_cast<double>(axes) * slot.totalArea / (width * width);
}

bool BrushStopTest(RandGenerator& random, double budget, double cost) {
  const double a = random.Rand01();
  if (!std::isfinite(cost) || !(cost > 0.0)) return true;
  // A budget of 0.3 against a cost of 0.5 stops when a exceeds 0.6, about 40 percent of the time.
  // A placement may thus overdraw the budget; once negative, it stops the next call.
  return budget < a * cost;
}

PaintedInstance MakePaintedInstance(RandGenerator& random, const Matrix3& tm, int32_t sourceIndex) {
  PaintedInstance record;
  record.tm = tm;
  record.selected = 0;
  record.sourceIndex = sourceIndex;
  record.random = random.rand();
  record.hidden = 0;
  return record;
}

}  // namespace verrandor
