/*
 * Turns mouse messages in a viewport into brush strokes that add or erase painted instances. The
 * shared proc opens a pending record at a press, feeds it through StrokeStep at each move and
 * commits it at the release; the derived modes supply the record, the settings and the step.
 * Entering the paint mode must come before its strokes, since that builds the ray tree they cast
 * onto. Both modes publish their state in brushCursor and draw their random numbers from a
 * generator that runs on between strokes.
 */
#include "paint/brush_modes.h"

#include <algorithm>
#include <cmath>

#include "host/custcont.h"
#include "host/graphics_window.h"
#include "host/interface.h"
#include "host/viewexp.h"
#include "paint/add_modifier.h"
#include "paint/brush_cursor.h"
#include "paint/brush_stroke.h"
#include "paint/erase_modifier.h"
#include "paint/object_weight_table.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"

namespace verrandor {

namespace {

PaintCommandMode* paintMode = nullptr;
EraseCommandMode* eraseMode = nullptr;

}  // namespace

// ---- shared -------------------------------------------------------------------------------

MouseCallBack* BrushCommandMode::MouseProc(int* numPoints) {
  // Two points make one stroke, the press and the release; proc tells them apart by whether the
  // point number is even or odd.
  if (numPoints != nullptr) *numPoints = 2;
  return this;
}

void BrushCommandMode::Activate(VerrandorPainter* target, PainterListBox* rows, HWND checkButton) {
  painter = target;
  list = rows;
  button = checkButton;
  if (painter != nullptr) ReadSettings();
}

void BrushCommandMode::Forget(const VerrandorPainter* gone) {
  // Only the painter being edited clears the pointers; another one going away leaves the mode's
  // target alone.
  if (painter != gone) return;
  painter = nullptr;
  list = nullptr;
  button = nullptr;
}

void BrushCommandMode::SetButton(BOOL checked) {
  if (button == nullptr) return;
  if (ICustButton* b = GetICustButton(button)) {
    b->SetCheck(checked);
    ReleaseICustButton(b);
  }
}

PainterListBox* BrushCommandMode::WeightedList() {
  PainterListBox* rows = list;
  if (rows == nullptr) {
    // The own list is filled afresh at each call, so sources changed since the last press are
    // taken in. The weight table is then rebuilt for whichever list is used.
    ownList.FillFromParamBlock(painter->pblock, kPainterObjects);
    rows = &ownList;
  }
  BuildObjectWeightTable(*rows, painter->sourceSlots);
  return rows;
}

void BrushCommandMode::DiscardStroke() {
  if (painter != nullptr) painter->DiscardPendingEdit();
}

int BrushCommandMode::proc(HWND hwnd, int msg, int point, int, IPoint2 m) {
  currentPoint = Point2(static_cast<float>(m.x), static_cast<float>(m.y));
  Interface* ip = GetCOREInterface();
  switch (msg) {
    case MOUSE_POINT:
      if (painter == nullptr) break;
      // Points 0, 2, 4 are presses and 1, 3, 5 releases. A release without a pending edit, as
      // after an abort, commits nothing.
      if (point % 2 == 0) {
        // A stroke still pending (its release never came) is dropped, not committed.
        DiscardPendingModifier();
        pendingModifier = NewRecord();
        StartStroke();
      } else if (painter->PendingEdit() != nullptr) {
        CommitPendingModifier(StepName());
      }
      break;
    case MOUSE_MOVE:
      // Without a pending edit the mouse is merely passing over the view, so the move only shifts
      // the brush circle below.
      if (painter != nullptr && painter->PendingEdit() != nullptr) {
        if (ViewExp* vpt = ip->GetViewport(hwnd)) {
          StrokeStep(vpt);
          ip->ReleaseViewport(vpt);
        }
      }
      break;
    case MOUSE_PROPCLICK:
      // Ends the mode; its ExitMode discards a stroke in progress and unchecks the button.
      ip->DeleteMode(this);
      SetButton(FALSE);
      break;
    case MOUSE_ABORT:
      DiscardStroke();
      break;
    default:
      break;
  }
  brushCursor.lastBrushPoint = m;
  if (painter != nullptr) painter->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  ip->RedrawViews(ip->GetTime(), REDRAW_NORMAL);
  // Each message leaves its point as the start of the next move. A press does so too, so the first
  // step of a stroke begins where the button went down.
  previousPoint = currentPoint;
  return TRUE;
}

// ---- paint --------------------------------------------------------------------------------

void PaintCommandMode::EnterMode() {
  SetButton(TRUE);
  brushCursor.activeBrushMode = kPaintBrushMode;
  // The tree is a snapshot taken on entry: surfaces changed while the mode runs are not seen until
  // it is entered again.
  FreeSurfaceRayTree(surfaceTree);
  if (painter != nullptr) BuildSurfaceRayTree(surfaceTree, painter->pblock);
  brushCursor.paintSurfaceBox = surfaceTree.box;
}

void PaintCommandMode::ExitMode() {
  SetButton(FALSE);
  brushCursor.activeBrushMode = kNoBrushMode;
  FreeSurfaceRayTree(surfaceTree);
  brushCursor.paintSurfaceBox = Box3();
  DiscardStroke();
}

ObjectModifier* PaintCommandMode::NewRecord() { return new AddModifier(painter); }
const MCHAR* PaintCommandMode::StepName() const { return kPaintingStepName; }
void PaintCommandMode::ReadSettings() { settings = ReadPaintSettings(painter->pblock); }

void PaintCommandMode::StartStroke() {
  ReadSettings();
  // Called for its effect on the weight table, which StrokeStep reads at each move without
  // rebuilding it.
  WeightedList();
}

// One move: the share of the brush over the surfaces and the move's length give the budget;
// brush rays then place instances until the stop test fails. Draws that place nothing (a ray
// that misses, no source) do not spend the budget; BrushDrawCounter bounds them.
void PaintCommandMode::StrokeStep(ViewExp* vpt) {
  const SurfaceTreeNode* surfaces = surfaceTree.root.get();
  const Point2 p = previousPoint, q = currentPoint;
  const float width = static_cast<float>(vpt->getGW()->getWinSizeX());
  // The probe rays draw from the same generator as the placing below, so changing their number
  // changes every later placement.
  const float hits = ProbeBrushHits(vpt, surfaces, random, settings.brush, p, q);
  double budget = StrokeBudget(width, settings.brush, p, q, hits);
  if (!(budget > 0.0) || surfaces == nullptr) return;
  PainterListBox* rows = list != nullptr ? list : &ownList;
  BrushDrawCounter counter;
  while (counter.Next()) {
    const Point2 point = BrushPoint(random, settings.brush, p, q);
    const Ray ray = vpt->MapScreenToWorldRay(point.x, point.y);
    float t = kNoSurfaceHit;
    Point3 normal;
    CastSurfaceRay(surfaces, ray, t, normal);
    if (t == kNoSurfaceHit) {
      counter.Empty();
      continue;
    }
    const Point3 hit = BrushHitPoint(ray, t);
    const int32_t source = PickBrushSource(random, *rows);
    if (source < 0) {
      counter.Empty();
      continue;
    }
    const Matrix3 tm = BrushTransform(settings, random, normal, hit);
    const double cost = ApparentSize(vpt, painter->sourceSlots[source], tm);
    if (BrushStopTest(random, budget, cost)) break;
    // The cost is spent even when AddInstance turns the candidate down for a collision. Crowded
    // ground thus uses up the budget too, which keeps the loop from trying there without end.
    budget -= cost;
    pendingModifier->AddInstance(MakePaintedInstance(random, tm, source));
    counter.Placed();
  }
}

// ---- erase --------------------------------------------------------------------------------

void EraseCommandMode::EnterMode() {
  SetButton(TRUE);
  brushCursor.activeBrushMode = kEraseBrushMode;
}

void EraseCommandMode::ExitMode() {
  SetButton(FALSE);
  brushCursor.activeBrushMode = kNoBrushMode;
  DiscardStroke();
}

ObjectModifier* EraseCommandMode::NewRecord() { return new EraseModifier(painter); }
const MCHAR* EraseCommandMode::StepName() const { return kErasingStepName; }
void EraseCommandMode::ReadSettings() { brush = ReadBrushParams(painter->pblock); }

void EraseCommandMode::StartStroke() {
  ReadSettings();
  WeightedList();
}

// Every visible instance the list allows, projected into the view, is erased with a chance that
// grows with the length of the move within a random brush radius of it.
void EraseCommandMode::StrokeStep(ViewExp* vpt) {
  const PainterListBox* rows = list != nullptr ? list : &ownList;
  const ObjectWeightTable& table = rows->weightTable;
  GraphicsWindow* gw = vpt->getGW();
  const Point2 a = previousPoint;
  const Point2 d = currentPoint - previousPoint;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // A move of no length keeps u at zero, which avoids a division by zero. The stretch from lo to
  // hi is then empty and nothing is erased.
  const Point2 u = length > 0.0f ? Point2(d.x / length, d.y / length) : d;
  for (int32_t i = 0; i < painter->instanceCount; ++i) {
    const PaintedInstance& instance = painter->instances[i];
    const PainterSourceSlot* slot = painter->SlotOf(instance);
    // The slot is tested before the table is indexed, so an instance of no slot never reaches
    // allowed. With no row selected, every instance passes.
    if (table.anySelected && (slot == nullptr || !table.allowed[instance.sourceIndex])) continue;
    if (instance.hidden) continue;
    // An instance of no slot is erased at its own position.
    const Point3 centre = slot != nullptr ? slot->boxCentre * (slot->offsetTm * instance.tm) : instance.tm.GetTrans();
    IPoint3 projected;
    if (gw->wTransPoint(&centre, &projected) != 0) continue;
    const float vx = static_cast<float>(projected.x) - a.x, vy = static_cast<float>(projected.y) - a.y;
    // The centre is split into its distance along the move and its distance off the line, both in
    // pixels from the move's start.
    const float along = vx * u.x + vy * u.y;
    const float off = std::abs(u.x * vy - u.y * vx);
    // The radius is scaled by a random number raised to the softness: with 0.25, softness 0.5 and
    // radius 20 it becomes 10. A softness of 0 gives the full radius.
    const float r = std::exp(std::log(random.Rand01()) * brush.softness) * brush.radius;
    if (off >= r) continue;
    const float h = std::sqrt(r * r - off * off);
    // This is the part of the move within r of the centre. With r 10, off 6, along 5 and length
    // 30, h is 8, and the span from -3 to 13 is cut to 0 to 13.
    const float lo = std::max(along - h, 0.0f), hi = std::min(along + h, length);
    const float x = -std::log(random.Rand01());
    // Since x is exponentially distributed, the chance is 1 - exp(-(hi - lo) * intensity): a
    // stretch of 13 at intensity 0.05 erases in about 48 percent of cases.
    if ((hi - lo) * brush.intensity > x) pendingModifier->MarkErased(i);
  }
}

// ---- the two modes ------------------------------------------------------------------------

PaintCommandMode* GetPaintCommandMode() {
  if (paintMode == nullptr) paintMode = new PaintCommandMode();
  return paintMode;
}

EraseCommandMode* GetEraseCommandMode() {
  if (eraseMode == nullptr) eraseMode = new EraseCommandMode();
  return eraseMode;
}

PaintCommandMode* ExistingPaintCommandMode() { return paintMode; }
EraseCommandMode* ExistingEraseCommandMode() { return eraseMode; }

void DeleteBrushModes(IObjParam* ip) {
  if (ip == nullptr) return;
  if (paintMode != nullptr) ip->DeleteMode(paintMode);
  if (eraseMode != nullptr) ip->DeleteMode(eraseMode);
}

void ForgetBrushPainter(const VerrandorPainter* painter) {
  if (paintMode != nullptr) paintMode->Forget(painter);
  if (eraseMode != nullptr) eraseMode->Forget(painter);
}

void DestroyBrushModes() {
  // The host must let go of the modes before they are deleted. Their ExitMode still uses the
  // members, so the order matters.
  DeleteBrushModes(GetCOREInterface());
  delete paintMode;
  paintMode = nullptr;
  delete eraseMode;
  eraseMode = nullptr;
}

}  // namespace verrandor
