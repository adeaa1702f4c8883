// The scatter object in the viewports: its icon and its preview, drawn and hit-tested.
#include "engine/verrandor_params.h"
#include "host/graphics_window.h"
#include "host/inode.h"
#include "host/viewexp.h"
#include "scatter/instance_sets.h"
#include "scatter/node_colors.h"
#include "scatter/preview_points.h"
#include "scatter/preview_shapes.h"
#include "scatter/scatter_icon.h"
#include "scatter/verrandor.h"
#include "scatter/viewport_pick.h"

namespace verrandor {
namespace {

// Whether PreviewMode lets the preview show: always, while the node is selected, or while it
// is selected and a scatter object's rollouts are open.
bool PreviewDue(int previewMode, bool selected) {
  switch (previewMode) {
    case kPreviewAlways: return true;
    case kPreviewWhenSelected: return selected;
    case kPreviewWhenEditing: return selected && EditingInterface() != nullptr;
    // kPreviewNever ends here, as does any value that is not a known mode.
    default: return false;
  }
}

}  // namespace

// Draws the icon first and then the preview, if one is due, both in the node's object space.
int Verrandor::Display(TimeValue t, INode* inode, ViewExp* vpt, int) {
  if (inode == nullptr || vpt == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  const bool selected = inode->Selected() != 0;
  const Color line = NodeLineColor(inode, cachedIsOn != 0);
  gw->setColor(LINE_COLOR, line.r, line.g, line.b);
  gw->setTransform(inode->GetObjectTM(t));
  DrawScatterIcon(gw, cachedDummySize);

  // Tested only after the icon is drawn, so an object that is switched off stays visible and can
  // still be selected.
  if (!cachedIsOn || !PreviewDue(cachedPreviewMode, selected)) return 0;
  // The instances are computed only when a redraw needs them. Clearing the flag lets later redraws
  // reuse them until something sets it again.
  if (previewDirty) {
    Interval valid = FOREVER;
    ComputePreviewInstances(*this, t, valid);
    previewDirty = false;
  }
  if (previewInstances == nullptr || pblock == nullptr) return 0;
  const int previewType = pblock->GetInt(kPreviewType, t);
  // Relies on the box, pyramid and cross types being consecutive values, with points outside that
  // range.
  if (previewType >= kPreviewBox && previewType <= kPreviewCross)
    DrawPreviewShapes(*this, gw, selected);
  else if (previewType == kPreviewPoints)
    DrawPreviewPoints(*this, vpt, selected);
  return 0;
}

int Verrandor::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p,
                       ViewExp* vpt) {
  if (inode == nullptr || vpt == nullptr || p == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  gw->setTransform(inode->GetObjectTM(t));
  // Has to be set up before the drawing calls below, since Hit() then reports on what they drew.
  ViewportPick pick(gw, type, crossing, p);
  DrawScatterIcon(gw, cachedDummySize);
  // Repeats the conditions of Display, so a preview that is not shown cannot be picked. It tests
  // the instances already there and computes none: before the first preview is computed, only the
  // icon can be hit.
  if (cachedIsOn && previewInstances != nullptr && pblock != nullptr &&
      PreviewDue(cachedPreviewMode, inode->Selected() != 0)) {
    const int previewType = pblock->GetInt(kPreviewType, 0);
    if (previewType >= kPreviewBox && previewType <= kPreviewCross)
      HitTestPreviewShapes(*this, gw);
    else if (previewType == kPreviewPoints)
      HitTestPreviewPoints(*this, vpt);
  }
  if (!pick.Hit()) return 0;
  vpt->LogHit(inode, nullptr, gw->getHitDistance(), 0);
  return 1;
}

int Verrandor::HitTest(TimeValue, INode*, int type, int crossing, int, IPoint2* p, ViewExp*,
                       ModContext*) {
  if (p == nullptr) return 0;
  HitRegion region;
  MakeHitRegion(region, type, crossing, kPickTolerance, p);
  return 0;
}

}  // namespace verrandor
