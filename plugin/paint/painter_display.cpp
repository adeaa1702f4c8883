// The paint object in the viewports: its icon, its painted instances and the brush circle,
// drawn and hit-tested, and the boxes around them.
#include <cmath>
#include <numbers>

#include "host/graphics_window.h"
#include "host/inode.h"
#include "host/viewexp.h"
#include "paint/brush_cursor.h"
#include "paint/object_modifier.h"
#include "paint/painter_drawing.h"
#include "paint/painter_preview.h"
#include "paint/verrandor_painter.h"
#include "scatter/node_colors.h"
#include "scatter/viewport_pick.h"

namespace verrandor {

namespace {

// Goes with the step of pi / 16 in Display: 32 steps make one full turn, so the two must change
// together.
constexpr int kBrushCirclePoints = 32;

// The points preview draws markers, the others segments. CloseBatch has to get the same flag, or
// it would end a batch that was not started.
void OpenBatch(GraphicsWindow* gw, bool points) {
  if (points)
    gw->startMarkers();
  else
    gw->startSegments();
}

void CloseBatch(GraphicsWindow* gw, bool points) {
  if (points)
    gw->endMarkers();
  else
    gw->endSegments();
}

}  // namespace

// pendingModifier is shared by all painters, so without the comparison this painter would draw and
// measure another one's edit in place of its own instances.
ObjectModifier* VerrandorPainter::OwnPendingModifier() const {
  return pendingModifier != nullptr && pendingModifier->painter == this ? pendingModifier : nullptr;
}

// Expects the caller to have set the node's transform, which places the icon. Display and the
// whole-object HitTest both draw through here, so what can be picked is what is shown.
void VerrandorPainter::DrawPainter(ViewExp* vpt, bool lighten) {
  GraphicsWindow* gw = vpt->getGW();
  gw->startSegments();
  DrawPainterIcon(gw, iconSize);
  gw->endSegments();
  // The icon is already drawn at this point, so a painter that is off or has no preview can still
  // be seen and picked.
  if (previewType == kPainterPreviewNone || isOn == 0) return;

  // Instance transforms are world placements; under the node's transform they would be moved
  // twice.
  gw->setTransform(Matrix3());
  const bool points = previewType == kPainterPreviewPoints;
  OpenBatch(gw, points);
  // The array is unchanged until the edit is applied, so drawing it here would show the state
  // before the edit.
  if (ObjectModifier* pending = OwnPendingModifier()) {
    pending->DisplayPending(vpt);
  } else {
    PainterPreview preview;
    preview.Prepare(instanceCount, vpt, this);
    for (int i = 0; i < instanceCount; ++i) preview.AddEntry(&instances[i], instances[i].tm);
    preview.FinishEntries();
    preview.DrawAll(lighten);
  }
  CloseBatch(gw, points);
}

int VerrandorPainter::Display(TimeValue t, INode* inode, ViewExp* vpt, int) {
  if (inode == nullptr || vpt == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  gw->setTransform(inode->GetObjectTM(t));
  const bool selected = inode->Selected() != 0;
  const Color line = NodeLineColor(inode, isOn != 0);
  gw->setColor(LINE_COLOR, line.r, line.g, line.b);
  DrawPainter(vpt, selected && subObjectLevel == 0);

  gw->startSegments();
  if (vpt->IsActive()) {
    if (pendingModifier != nullptr)
      gw->setColor(LINE_COLOR, 1.0f, 0.0f, 0.0f);
    else
      gw->setColor(LINE_COLOR, 0.0f, 0.0f, 0.0f);
    if (brushCursor.activeBrushMode != kNoBrushMode) {
      // The brush circle, in window pixels counted up from the bottom edge.
      const int cx = brushCursor.lastBrushPoint.x;
      // The mouse point counts down from the top edge: in a window 600 pixels high, y = 100
      // becomes 500.
      const int cy = gw->getWinSizeY() - brushCursor.lastBrushPoint.y;
      IPoint3 circle[kBrushCirclePoints];
      for (int k = 0; k < kBrushCirclePoints; ++k) {
        const double theta = k * std::numbers::pi / 16.0;
        circle[k] = IPoint3(cx + static_cast<int>(std::sin(theta) * brushRadius),
                            cy + static_cast<int>(std::cos(theta) * brushRadius), 0);
      }
      gw->hPolyline(kBrushCirclePoints, circle, nullptr, TRUE, nullptr);
    }
  }
  gw->endSegments();
  return 0;
}

int VerrandorPainter::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p,
                              ViewExp* vpt) {
  if (inode == nullptr || vpt == nullptr || p == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  ViewportPick pick(gw, type, crossing, p);
  gw->setTransform(inode->GetObjectTM(t));
  DrawPainter(vpt, false);
  if (!pick.Hit()) return 0;
  vpt->CtrlLogHit(inode, gw->getHitDistance(), 0, 0);
  return 1;
}

int VerrandorPainter::HitTest(TimeValue, INode* inode, int type, int crossing, int flags, IPoint2* p,
                              ViewExp* vpt, ModContext* mc) {
  if (vpt == nullptr || p == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  ViewportPick pick(gw, type, crossing, p);
  if (isOn == 0) return 0;
  gw->setTransform(Matrix3());
  const bool points = previewType == kPainterPreviewPoints;
  OpenBatch(gw, points);
  // Hits are tested where the instances are stored, even while an edit of them is pending.
  PainterPreview preview;
  preview.Prepare(instanceCount, vpt, this);
  // Hidden instances are entered too, so that entry i is instance i for DrawOne and HitPaintObject
  // below.
  for (int i = 0; i < instanceCount; ++i) preview.AddEntry(&instances[i], instances[i].tm);
  preview.FinishEntries();
  for (int i = 0; i < instanceCount; ++i) {
    const PaintedInstance& instance = instances[i];
    if (instance.hidden) continue;
    if ((flags & HIT_SELONLY) && !instance.selected) continue;
    if ((flags & HIT_UNSELONLY) && instance.selected) continue;
    // Each instance is drawn alone and the hit code cleared after it; otherwise one hit would also
    // count for the instances drawn later.
    preview.DrawOne(i);
    if (gw->checkHitCode()) {
      vpt->LogHit(inode, mc, gw->getHitDistance(), 0, new HitPaintObject(i));
      // Leaves the loop rather than the method, so that CloseBatch still ends the batch.
      if (flags & HIT_ABORTONHIT) break;
    }
    gw->clearHitCode();
  }
  CloseBatch(gw, points);
  return 0;
}

// An instance counts with its position alone, not with the size of its source. A pending edit
// takes the place of the stored instances, since its box covers them as they will be once it is
// applied.
void VerrandorPainter::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box) {
  box.Init();
  const Matrix3 tm = inode != nullptr ? inode->GetObjectTM(t) : Matrix3();
  for (const Point3& corner : PainterIconCorners(iconSize)) box += corner * tm;
  if (isOn == 0) return;
  if (ObjectModifier* pending = OwnPendingModifier()) {
    pending->GetPendingBox(Matrix3(), box);
    return;
  }
  if (brushCursor.activeBrushMode == kPaintBrushMode) box += brushCursor.paintSurfaceBox;
  for (int i = 0; i < instanceCount; ++i)
    if (!instances[i].hidden) box += instances[i].tm.GetTrans();
}

void VerrandorPainter::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box, ModContext*) {
  const Matrix3 tm = inode != nullptr ? inode->GetObjectTM(t) : Matrix3();
  for (const Point3& corner : PainterIconCorners(iconSize)) box += corner * tm;
  if (isOn == 0) return;
  if (ObjectModifier* pending = OwnPendingModifier()) {
    pending->GetPendingBox(Matrix3(), box);
    return;
  }
  for (int i = 0; i < instanceCount; ++i) box += instances[i].tm.GetTrans();
}

// Instance positions are in world space and go through the inverse of the node's transform: with
// the node moved to x = 100, an instance at x = 130 counts as 30. The icon corners are local
// already.
void VerrandorPainter::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box) {
  box.Init();
  for (const Point3& corner : PainterIconCorners(iconSize)) box += corner;
  if (isOn == 0) return;
  const Matrix3 inverse = inode != nullptr ? Inverse(inode->GetObjectTM(t)) : Matrix3();
  if (ObjectModifier* pending = OwnPendingModifier()) {
    pending->GetPendingBox(inverse, box);
    return;
  }
  for (int i = 0; i < instanceCount; ++i)
    if (!instances[i].hidden) box += instances[i].tm.GetTrans() * inverse;
}

// The icon is left out, so the box stays empty when the painter is off or no instance qualifies,
// for example with useSel set and nothing selected.
void VerrandorPainter::GetDeformBBox(TimeValue, Box3& box, Matrix3*, BOOL useSel) {
  box.Init();
  if (isOn == 0) return;
  for (int i = 0; i < instanceCount; ++i) {
    const PaintedInstance& instance = instances[i];
    if (!instance.hidden && (!useSel || instance.selected)) box += instance.tm.GetTrans();
  }
}

}  // namespace verrandor
