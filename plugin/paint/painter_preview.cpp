/*
 * Draws painted instances into a viewport in two passes, because the number of dots for one
 * instance depends on what all the others ask for. The first pass stores each record with its full
 * transform and, in Points mode, sums the dot estimates of those whose centre shows. The sum then
 * becomes one common factor, pointScale, and the second pass draws each entry with its estimate
 * times that factor. Records and slots are held by pointer, so the painter and its instances must
 * stay unchanged until drawing ends.
 */
#include "paint/painter_preview.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/scatter_source_entry.h"
#include "host/graphics_window.h"
#include "host/rand_generator.h"
#include "host/viewexp.h"
#include "paint/painter_drawing.h"
#include "paint/verrandor_painter.h"

namespace verrandor {

namespace {

// The colour of an instance whose source index names no slot.
constexpr float kNoSlotColor[3] = {0.5f, 0.5f, 0.5f};

// Whether the slot draws the instance's surface points (rather than one asterisk).
bool HasSamples(const PainterSourceSlot* slot) {
  // False also for a source whose sample table could not be allocated; such an entry asks for no
  // dots.
  return slot != nullptr && slot->node != nullptr && slot->surfaceSamples != nullptr;
}

// The point of the entry that stands for it: its source's box centre, or its own origin when
// its source index names no slot.
Point3 EntryCentre(const PainterSourceSlot* slot, const Matrix3& m) {
  return (slot != nullptr ? slot->boxCentre : Point3()) * m;
}

}  // namespace

void PainterPreview::Prepare(int n, ViewExp* vpt, const VerrandorPainter* owner) {
  viewport = vpt;
  gw = vpt->getGW();
  painter = owner;
  slots = owner->sourceSlots;
  previewType = owner->previewType;
  pointCount = owner->previewPointCount;
  showSelection = owner->subObjectLevel;
  count = 0;
  totalPoints = 0.0;
  pointScale = 1.0f;
  // Stays 0 unless every array below is allocated. After a failure AddEntry then drops each entry,
  // count stays 0 and nothing is drawn.
  capacity = 0;
  n = std::max(n, 0);
  records.reset(new (std::nothrow) const PaintedInstance*[n]);
  tms.reset(new (std::nothrow) Matrix3[n]);
  if (previewType == kPainterPreviewPoints)
    visible.reset(new (std::nothrow) int32_t[n]);
  else
    visible.reset();
  const bool ready = records != nullptr && tms != nullptr &&
                     (previewType != kPainterPreviewPoints || visible != nullptr);
  if (ready) capacity = n;
}

const PainterSourceSlot* PainterPreview::SlotOf(const PaintedInstance& record) const {
  return IsSourceIndex(record.sourceIndex) ? &slots[record.sourceIndex] : nullptr;
}

double PainterPreview::Estimate(const PainterSourceSlot* slot, const Matrix3& m, const Point3& centre) const {
  if (!HasSamples(slot)) return 0.0;
  // Sums the squares of the three axis rows; the translation row is left out and rotation doesn't
  // change the sum. An unscaled placement gives 3, so with totalArea 2 and a view width of 100 the
  // estimate is 3 * 2 * 10000 / 10000 = 6 dots. At double size it is 24.
  double scaleSquared = 0.0;
  for (int row = 0; row < 3; ++row)
    for (int axis = 0; axis < 3; ++axis) {
      const double v = m.GetRow(row)[axis];
      scaleSquared += v * v;
    }
  const double width = viewport->GetVPWorldWidth(centre);
  const double estimate = scaleSquared * slot->totalArea * 10000.0 / (width * width);
  return std::isnan(estimate) ? estimate : std::min(estimate, 100000.0);
}

void PainterPreview::AddEntry(const PaintedInstance* record, const Matrix3& tm) {
  if (count >= capacity) return;
  const PainterSourceSlot* slot = SlotOf(*record);
  // Points multiply from the left, so the source's pivot offset and node scale apply before the
  // instance's placement.
  const Matrix3 m = slot != nullptr ? slot->offsetTm * tm : tm;
  records[count] = record;
  tms[count] = m;
  if (previewType == kPainterPreviewPoints) {
    Point3 centre = EntryCentre(slot, m);
    IPoint3 window;
    // Only the centre is tested: an instance with its centre out of view draws no dots even if
    // part of it would show.
    int shows = gw->wTransPoint(&centre, &window) == 0 && !record->hidden ? 1 : 0;
    if (shows) {
      const double estimate = Estimate(slot, m, centre);
      // An estimate that is not a number (a degenerate placement or view) draws nothing.
      if (std::isfinite(estimate))
        totalPoints += estimate;
      else
        shows = 0;
    }
    visible[count] = shows;
  }
  ++count;
}

void PainterPreview::FinishEntries() {
  // Leaves pointScale at 1 and avoids dividing by zero when no visible entry has samples.
  if (previewType != kPainterPreviewPoints || !(totalPoints > 0.0)) return;
  const double unit = viewport->IsPerspView() ? kPainterPerspectivePointUnit : kPainterOrthographicPointUnit;
  const double limit = static_cast<double>(pointCount) * unit;
  // With pointCount 10 in an orthographic view the limit is 100000. A total of 400000 gives 0.25,
  // so an entry that asked for 2000 dots gets 500; a total under the limit gives 1.
  pointScale = static_cast<float>(std::min(totalPoints, limit) / totalPoints);
}

void PainterPreview::DrawEntry(int i, int64_t sampleOffset) {
  const PaintedInstance& record = *records[i];
  const PainterSourceSlot* slot = SlotOf(record);
  const Matrix3& m = tms[i];
  Point3 centre = EntryCentre(slot, m);
  switch (previewType) {
    case kPainterPreviewBox:
    case kPainterPreviewCross:
      // A source without a box (or an index naming no slot) shows as one asterisk.
      if (slot == nullptr || slot->box.IsEmpty())
        gw->marker(&centre, ASTERISK_MRKR);
      else if (previewType == kPainterPreviewBox)
        DrawBoxEdges(gw, m, slot->box);
      else
        DrawCross(gw, m, slot->box);
      break;
    case kPainterPreviewPoints: {
      if (!HasSamples(slot)) {
        gw->marker(&centre, ASTERISK_MRKR);
        break;
      }
      const double estimate = Estimate(slot, m, centre) * pointScale;
      if (!std::isfinite(estimate)) break;
      // A visible instance keeps at least one dot however small its share, so the dots drawn can
      // exceed the limit slightly.
      const int points = static_cast<int>(std::clamp(std::trunc(estimate), 1.0, double{kPainterMaxInstancePoints}));
      const SurfaceSample* samples = slot->surfaceSamples.get();
      for (int j = 0; j < points; ++j) {
        // Entry 3 with five dots uses samples 3 to 7, so neighbouring instances of one source show
        // different parts of the table; the remainder wraps at its end.
        Point3 at = samples[(sampleOffset + j) % kSurfaceSampleCount].point * m;
        gw->marker(&at, SM_DOT_MRKR);
      }
      break;
    }
    default:
      break;
  }
}

void PainterPreview::DrawAll(bool lighten) {
  RandGenerator random;
  for (int i = 0; i < count; ++i) {
    const PaintedInstance& record = *records[i];
    if (record.hidden) continue;
    // The mode test has to come first, since visible is null in the other modes.
    if (previewType == kPainterPreviewPoints && !visible[i]) continue;
    if (record.selected && showSelection) {
      gw->setColor(LINE_COLOR, 1.0f, 0.0f, 0.0f);
    } else {
      // Seeding with the entry index gives every instance the same tint at every redraw.
      random.srand(i);
      random.Rand01();
      const float v = 0.7f + 0.3f * random.Rand01();
      const PainterSourceSlot* slot = SlotOf(record);
      const float* wire = slot != nullptr ? slot->wireColor : kNoSlotColor;
      float rgb[3];
      // Lightening averages the tint with white: v 0.9 and wire 0.8 give 0.72, which becomes 0.86.
      for (int c = 0; c < 3; ++c) rgb[c] = lighten ? v * wire[c] * 0.5f + 0.5f : v * wire[c];
      gw->setColor(LINE_COLOR, rgb[0], rgb[1], rgb[2]);
    }
    DrawEntry(i, i);
  }
}

// Sets no colour, and an index out of range draws nothing.
void PainterPreview::DrawOne(int i) {
  if (i < 0 || i >= count || records[i]->hidden) return;
  if (previewType == kPainterPreviewPoints && !visible[i]) return;
  DrawEntry(i, i);
}

void DrawPainterPreview(ViewExp* vpt, const VerrandorPainter& painter, std::span<const PaintedInstance> instances) {
  PainterPreview preview;
  preview.Prepare(static_cast<int>(instances.size()), vpt, &painter);
  for (const PaintedInstance& instance : instances) preview.AddEntry(&instance, instance.tm);
  preview.FinishEntries();
  preview.DrawAll(false);
}

}  // namespace verrandor
