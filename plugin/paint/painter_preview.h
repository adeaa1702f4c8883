#pragma once
// The painted instances of a paint object as the viewports show them: box outlines, axis
// crosses or point clouds of each source's surface, tinted per instance. A PainterPreview lives
// for one drawing or one hit test: Prepare, AddEntry for every instance to show, FinishEntries,
// then DrawAll (display) or DrawOne (hit test of one instance). The caller opens the window's
// batch (markers in Points mode, else segments) with the identity transform, since the
// instances are in world space.
#include <cstdint>
#include <memory>
#include <span>

#include "host/hit_log.h"
#include "host/matrix3.h"
#include "paint/painted_instance.h"
#include "paint/painter_params.h"

class GraphicsWindow;
class ViewExp;

namespace verrandor {

class VerrandorPainter;
struct PainterSourceSlot;

// Points per unit of Preview_Point_Count in perspective and orthographic views, and the most
// points one instance draws.
inline constexpr double kPainterPerspectivePointUnit = 100000.0;
inline constexpr double kPainterOrthographicPointUnit = 10000.0;
inline constexpr int kPainterMaxInstancePoints = 99999;

class PainterPreview {
 public:
  PainterPreview() = default;
  PainterPreview(const PainterPreview&) = delete;
  PainterPreview& operator=(const PainterPreview&) = delete;

  // Room for n entries in the viewport, with the painter's display values.
  void Prepare(int n, ViewExp* vpt, const VerrandorPainter* painter);
  // One entry: the record (kept by pointer) placed by tm (its slot's offsetTm is applied here).
  // In Points mode an entry whose centre does not show, or whose record is hidden, stays
  // invisible but keeps its index; a visible one adds its point estimate to totalPoints.
  void AddEntry(const PaintedInstance* record, const Matrix3& tm);
  // After the last entry: in Points mode shares the view's point budget (Preview_Point_Count
  // times 100000 in perspective, 10000 otherwise) among the visible entries.
  void FinishEntries();
  // Every entry in order in its tint (lightened halfway to white when asked; red when selected
  // and selection shows), skipping hidden and invisible ones.
  void DrawAll(bool lighten);
  // Entry i alone, in the current colour: the same points DrawAll draws for it.
  void DrawOne(int i);

  // The point estimate of an entry placed by m (its slot's offsetTm applied): its scale squared
  // times its source's area over the squared world width of the view at its centre, at most
  // 100000; 0 for a source without samples; not finite for a degenerate placement or view.
  double Estimate(const PainterSourceSlot* slot, const Matrix3& m, const Point3& centre) const;

  int32_t count = 0;
  int32_t capacity = 0;
  std::unique_ptr<const PaintedInstance*[]> records;
  std::unique_ptr<Matrix3[]> tms;
  std::unique_ptr<int32_t[]> visible;  // Points mode only
  double totalPoints = 0.0;
  ViewExp* viewport = nullptr;
  GraphicsWindow* gw = nullptr;
  const VerrandorPainter* painter = nullptr;
  const PainterSourceSlot* slots = nullptr;
  int32_t previewType = kPainterPreviewPoints;
  float pointCount = 0.0f;
  int32_t showSelection = 0;
  float pointScale = 1.0f;

 private:
  const PainterSourceSlot* SlotOf(const PaintedInstance& record) const;
  void DrawEntry(int i, int64_t sampleOffset);
};

// Draws instances (as they will be, for an edit in progress) as the painter's preview: an entry
// per instance in order, the budget shared, DrawAll not lightened. The caller has opened the
// batch, as for PainterPreview.
void DrawPainterPreview(ViewExp* vpt, const VerrandorPainter& painter, std::span<const PaintedInstance> instances);

// The hit data of one painted instance found by a sub-object hit test: its index in the
// painter's array, which a user checks against the current count (the array may have changed
// since the test).
class HitPaintObject : public HitData {
 public:
  explicit HitPaintObject(int32_t index) : index(index) {}
  int32_t index;
};

}  // namespace verrandor
