#pragma once
// The paint and erase command modes: while one is current, each drag in a viewport is a brush
// stroke on the painter being edited. A paint stroke casts random points of the brush onto the
// painter's surfaces and offers new instances to an AddModifier; an erase stroke marks the
// painted instances near the cursor's path in an EraseModifier. The stroke's record is the
// pending edit from the press to the release, when it becomes one undo step ("Painting",
// "Erasing"). A stroke that does not end with a release (abort, right click, the mode ending,
// a new press) is discarded: its record never reaches the instances or the undo stack.
//
// Each mode exists once, made on first use, and owns its random generator, made with the mode
// and never seeded again: the sequence runs on from stroke to stroke.
#include <cstdint>

#include "host/command_mode.h"
#include "host/ipoint2.h"
#include "host/mouse_callback.h"
#include "host/point3.h"
#include "host/rand_generator.h"
#include "lists/list_box.h"
#include "paint/brush_settings.h"
#include "paint/surface_ray_tree.h"

class ViewExp;

namespace verrandor {

class VerrandorPainter;

inline constexpr int kPaintCommandModeId = 92213;
inline constexpr int kEraseCommandModeId = 92214;

// What the two modes share: the painter, its source list and the button that shows the mode,
// the mouse points of the stroke, and the tail every mouse message ends with.
class BrushCommandMode : public CommandMode, public MouseCallBack {
 public:
  int Class() override { return PICK_COMMAND; }
  int SuperClass() override { return 0; }
  MouseCallBack* MouseProc(int* numPoints) override;
  ChangeForegroundCallback* ChangeFGProc() override { return CHANGE_FG_SELECTED; }
  BOOL ChangeFG(CommandMode*) override { return FALSE; }

  // The painter to edit, the source list whose rows and selection the strokes use (null: the
  // mode keeps a list of every source of the painter, refilled at each press) and the check
  // button that shows the mode (null: none). Reads the brush settings.
  void Activate(VerrandorPainter* painter, PainterListBox* list, HWND button);
  // Drops every pointer to the painter (it is going away).
  void Forget(const VerrandorPainter* gone);
  VerrandorPainter* Painter() const { return painter; }

  // Makes the generator again, as a new mode would have it (tests script it this way).
  void ResetGeneratorForTesting() { random = RandGenerator(); }

  // Always TRUE.
  int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) override;

 protected:
  // Called after the stroke's record became the pending edit; reads the settings.
  virtual void StartStroke() = 0;
  // One mouse move of the stroke from previousPoint to currentPoint in the view.
  virtual void StrokeStep(ViewExp* vpt) = 0;
  virtual class ObjectModifier* NewRecord() = 0;
  virtual const MCHAR* StepName() const = 0;
  virtual void ReadSettings() = 0;

  void SetButton(BOOL checked);
  // Rebuilds the list's weight table from its rows (the own list refilled first).
  PainterListBox* WeightedList();
  // Destroys this painter's stroke in progress, never applied.
  void DiscardStroke();

  VerrandorPainter* painter = nullptr;
  PainterListBox* list = nullptr;
  PainterListBox ownList;
  HWND button = nullptr;
  RandGenerator random;
  Point2 previousPoint, currentPoint;
};

class PaintCommandMode : public BrushCommandMode {
 public:
  ~PaintCommandMode() override { FreeSurfaceRayTree(surfaceTree); }
  int ID() override { return kPaintCommandModeId; }
  // Checks the button, turns the brush circle on and builds the tree of the painter's
  // surfaces as they are now.
  void EnterMode() override;
  // Unchecks the button, turns the circle off, frees the tree and discards a stroke in progress.
  void ExitMode() override;

  const PaintSettings& Settings() const { return settings; }
  const SurfaceRayTree& SurfaceTree() const { return surfaceTree; }

 protected:
  void StartStroke() override;
  void StrokeStep(ViewExp* vpt) override;
  ObjectModifier* NewRecord() override;
  const MCHAR* StepName() const override;
  void ReadSettings() override;

 private:
  PaintSettings settings;
  SurfaceRayTree surfaceTree;
};

class EraseCommandMode : public BrushCommandMode {
 public:
  int ID() override { return kEraseCommandModeId; }
  void EnterMode() override;
  void ExitMode() override;

  const BrushParams& Params() const { return brush; }

 protected:
  void StartStroke() override;
  void StrokeStep(ViewExp* vpt) override;
  ObjectModifier* NewRecord() override;
  const MCHAR* StepName() const override;
  void ReadSettings() override;

 private:
  BrushParams brush;
};

// The one mode of each kind, made on first use.
PaintCommandMode* GetPaintCommandMode();
EraseCommandMode* GetEraseCommandMode();
// The mode of each kind if it was made, else null.
PaintCommandMode* ExistingPaintCommandMode();
EraseCommandMode* ExistingEraseCommandMode();
// Takes both modes (those made) out of the host: each ends as its ExitMode says.
void DeleteBrushModes(IObjParam* ip);
// Lets both modes forget a painter that is going away.
void ForgetBrushPainter(const VerrandorPainter* painter);
// Destroys both modes (plug-in unload).
void DestroyBrushModes();

}  // namespace verrandor
