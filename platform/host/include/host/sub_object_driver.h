#pragma once
// The user at a sub-object level (see sub_object.h for the order of the calls): the modify
// panel, clicks and regions that select sub-objects, transform drags and the Delete key.
// Product code never uses this.
#include <vector>

#include "host/ipoint2.h"
#include "host/matrix3.h"
#include "host/point3.h"
#include "host/quat.h"

class BaseObject;
class XFormModes;

namespace host_testing {

// The modify panel: opening it for an object calls its BeginEditParams (closing the one open
// first); closing calls EndEditParams of the open one, after dropping the level to 0 without
// telling the object.
void OpenModifyPanel(BaseObject* object);
void CloseModifyPanel();
BaseObject* ModifyPanelObject();
// The modes the edited object handed over at its last level change.
const XFormModes& CurrentXFormModes();

// The centre sub-object transforms turn and scale about (the pivot at start and after ResetHost).
enum class TransformCenter { kPivot, kSelection, kLocal };
void SetTransformCenter(TransformCenter center);
// The axis of a sub-object transform of sub-object subIndex for a node with the transform
// nodeTm, by the transform centre and what the object reported at the transform's start.
Matrix3 SubObjectTransformAxis(const Matrix3& nodeTm, int subIndex);

// How a click or region changes the selection: replace it (the selection is cleared first),
// add the unselected sub-objects hit, or remove the selected ones hit.
enum class SubObjectPick { kReplace, kAdd, kRemove };
// A click (the first hit ends the test) or a box region (window: sub-objects wholly inside;
// crossing: touching) in the active viewport, on the selected nodes; each answers the number of
// hits and passes them to SelectSubComponent (the closest hit of a click), then clears the
// view's hit log. Nothing happens outside a sub-object level.
int ClickSubObjects(IPoint2 point, SubObjectPick pick = SubObjectPick::kReplace);
int RegionSubObjects(IPoint2 corner0, IPoint2 corner1, SubObjectPick pick = SubObjectPick::kReplace,
                     bool crossing = true);
// The Edit menu's Select All, Select None and Select Invert at the current level.
void SelectAllSubObjects();
void SelectNoSubObjects();
void InvertSubObjectSelection();

// One transform drag of the selected sub-objects: each step is the whole change since the
// start. clone: the drag copies first (shift-drag); cancel: the drag is aborted after its steps
// instead of released. Each answers false (nothing called) outside a sub-object level.
struct DragOptions {
  bool clone = false;
  bool cancel = false;
};
bool DragMoveSubObjects(const std::vector<Point3>& totals, DragOptions options = {});
bool DragRotateSubObjects(const std::vector<Quat>& totals, DragOptions options = {});
bool DragScaleSubObjects(const std::vector<Point3>& totals, DragOptions options = {});

// The Delete key: false when no delete user took it.
bool PressDeleteKey();
// How many delete users are registered.
int DeleteUserCount();

// Forgets the modify panel, the level, the modes, the delete users, the tripod lock, the
// transform centre and what the last transform read (ResetHost calls this).
void ResetSubObjectEditing();

}  // namespace host_testing
