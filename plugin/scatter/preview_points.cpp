#include "scatter/preview_points.h"

#include <algorithm>
#include <cmath>

#include "host/graphics_window.h"
#include "host/viewexp.h"
#include "scatter/preview_colors.h"
#include "scatter/verrandor.h"

namespace verrandor {
namespace {

// The point estimate of a record whose centre shows in the view: its scale squared times its
// source's area over the squared world width of the view there, at most 100000. False for a
// record that does not show (or whose estimate is not a number).
bool EstimatePoints(ViewExp* vpt, const ScatterSourceEntry& entry, const PreviewInstance& record,
                    double& estimate) {
  Point3 centre = entry.boxCentre * record.tm;
  IPoint3 window;
  if (vpt->getGW()->wTransPoint(&centre, &window) != 0) return false;
  double scaleSquared = 0.0;
  for (int row = 0; row < 3; ++row)
    for (int axis = 0; axis < 3; ++axis) {
      const double v = record.tm.GetRow(row)[axis];
      scaleSquared += v * v;
    }
  const double width = vpt->GetVPWorldWidth(centre);
  estimate = std::min(scaleSquared * entry.totalArea * 10000.0 / (width * width),
                      static_cast<double>(kMaxPointsPerInstance));
  return std::isfinite(estimate);
}

// The sum of the estimates of every record that shows.
double SumOfEstimates(const Verrandor& object, ViewExp* vpt) {
  double sum = 0.0;
  for (int i = 0; i < object.previewCount; ++i) {
    const PreviewInstance& record = object.previewInstances[i];
    const ScatterSourceEntry* entry = PointEntry(object, record);
    double estimate = 0.0;
    if (entry != nullptr && EstimatePoints(vpt, *entry, record, estimate)) sum += estimate;
  }
  return sum;
}

// The record's share of the budget, rounded up or down by its seed's fraction.
int PointsOfRecord(double estimate, double sum, double budget, float seedFraction) {
  const float share = static_cast<float>(estimate / sum * budget);
  if (!(share > 0.0f)) return 0;
  const float whole = std::trunc(std::min(share, static_cast<float>(kMaxPointsPerInstance)));
  const int points = static_cast<int>(whole) + (share - whole > seedFraction ? 1 : 0);
  return std::min(points, kMaxPointsPerInstance);
}

// The record's tint: its colour over the default grey times (3 - u) / 3, within 0..1.
Color PointTint(const PreviewInstance& record, float seedFraction) {
  const float fade = (3.0f - seedFraction) * kOneThird;
  Color tint(record.color[0] * kOverDefaultGrey * fade, record.color[1] * kOverDefaultGrey * fade,
             record.color[2] * kOverDefaultGrey * fade);
  tint.ClampMax();
  tint.ClampMin();
  return tint;
}

// Draws the record's points from the sample after its seed on; with colours, each in the tint
// times its source's colour for the sample's material id (worked out again only when the id
// changes).
void DrawRecordPoints(GraphicsWindow* gw, const ScatterSourceEntry& entry,
                      const PreviewInstance& record, int points, bool withColors,
                      bool useWireColor, bool selected, float seedFraction) {
  const Color tint = withColors ? PointTint(record, seedFraction) : Color();
  int colorId = -1;
  Color color;
  // Sample (j + seed) mod 100000, the sum taken in unsigned 32 bits: stepped rather than
  // divided, wrapping where the table ends and where the sum does.
  uint32_t sum = static_cast<uint32_t>(record.seed);
  uint32_t index = sum % kSurfaceSampleCount;
  for (int j = 0; j < points; ++j, ++sum, ++index) {
    if (sum == 0) index = 0;
    if (index == kSurfaceSampleCount) index = 0;
    const SurfaceSample& sample = entry.surfaceSamples[index];
    if (withColors) {
      const int materialId = sample.materialId & 0xFFFF;
      if (materialId != colorId) {
        const Color source = SourceColor(entry.node, useWireColor, materialId);
        color = selected ? Lightened(tint * source) : tint * source;
        colorId = materialId;
      }
      gw->setColor(LINE_COLOR, color.r, color.g, color.b);
    }
    Point3 at = sample.point * record.tm;
    gw->marker(&at, SM_DOT_MRKR);
  }
}

void DrawPoints(const Verrandor& object, ViewExp* vpt, bool withColors, bool selected) {
  GraphicsWindow* gw = vpt->getGW();
  gw->startMarkers();
  gw->setTransform(Matrix3());
  const double sum = SumOfEstimates(object, vpt);
  // Nothing shows, or nothing has an area: no points (and no division by 0).
  if (sum > 0.0) {
    const double unit = vpt->IsPerspView() ? kPerspectivePointUnit : kOrthographicPointUnit;
    const double budget = std::min(sum, static_cast<double>(object.cachedPointBudget) * unit);
    for (int i = 0; i < object.previewCount; ++i) {
      const PreviewInstance& record = object.previewInstances[i];
      const ScatterSourceEntry* entry = PointEntry(object, record);
      double estimate = 0.0;
      if (entry == nullptr || !EstimatePoints(vpt, *entry, record, estimate)) continue;
      const float seedFraction = SeedFraction(record.seed);
      const int points = PointsOfRecord(estimate, sum, budget, seedFraction);
      DrawRecordPoints(gw, *entry, record, points, withColors, object.cachedUseWireColor != 0,
                       selected, seedFraction);
    }
  }
  gw->endMarkers();
}

}  // namespace

void DrawPreviewPoints(const Verrandor& object, ViewExp* vpt, bool selected) {
  DrawPoints(object, vpt, true, selected);
}

void HitTestPreviewPoints(const Verrandor& object, ViewExp* vpt) {
  DrawPoints(object, vpt, false, false);
}

}  // namespace verrandor
