/*
 * Drives the sub-object editing of one object: its panel, level, picking, dragging and delete key.
 * All of it works on one static state record. OpenModifyPanel sets the edited object and
 * SetSubObjectLevel a level above 0; until both are set, picks, selection commands and drags do
 * nothing. A pick hit-tests into the active view's log and turns the hits into a selection. A drag
 * collects the object's centres and axes, then makes its transform calls between a start and a
 * finish or cancel.
 */
#include <algorithm>
#include <map>
#include <utility>

#include "host/animatable.h"
#include "host/command_mode.h"
#include "host/hit_region.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/object.h"
#include "host/sub_object.h"
#include "host/sub_object_driver.h"
#include "host/viewexp.h"

namespace {

// The pointers are borrowed: nothing here deletes the edited object or the delete users.
struct SubObjectEditing {
  BaseObject* editObject = nullptr;
  int level = 0;
  XFormModes modes;
  std::vector<EventUser*> deleteUsers;
  bool tripodsLocked = false;
  host_testing::TransformCenter center = host_testing::TransformCenter::kPivot;
  // What the selected sub-objects reported when the last transform started.
  std::vector<Point3> centres;
  // Keyed by the id the object reports, which SubObjectTransformAxis expects as its subIndex.
  std::map<int, Matrix3> tms;
};

SubObjectEditing& State() {
  static SubObjectEditing state;
  return state;
}

// Keeps what an object reports of its selected sub-objects.
class AxisReport : public SubObjAxisCallback {
 public:
  void Center(Point3 c, int) override { State().centres.push_back(c); }
  // A later report with the same id replaces the earlier one, also when it comes from another
  // node.
  void TM(Matrix3 tm, int id) override { State().tms[id] = tm; }
};

std::vector<INode*> EditNodes() {
  ModContextList contexts;
  INodeTab nodes;
  GetCOREInterface()->GetModContexts(contexts, nodes);
  return nodes;
}

// The edited object at a level above 0, or null.
BaseObject* SubObjectTarget() {
  SubObjectEditing& state = State();
  return state.level > 0 ? state.editObject : nullptr;
}

// Adding looks only at unselected parts and removing only at selected ones, so a pick does not
// land on a part it could not change. Replacing looks at both.
int PickFlags(host_testing::SubObjectPick pick) {
  switch (pick) {
    case host_testing::SubObjectPick::kAdd:
      return HIT_UNSELONLY;
    case host_testing::SubObjectPick::kRemove:
      return HIT_SELONLY;
    default:
      return 0;
  }
}

// Hit-tests every node of the edit into the active view's log; answers the number of hits.
int HitTestNodes(BaseObject* object, int type, int crossing, int flags, IPoint2* p) {
  Interface* core = GetCOREInterface();
  ViewExp& view = core->GetActiveViewExp();
  // Cleared once, before the loop, so the count covers the hits of all nodes but none from an
  // earlier pick.
  view.ClearSubObjHitList();
  for (INode* node : EditNodes())
    object->HitTest(core->GetTime(), node, type, crossing, flags, p, &view, nullptr);
  return view.NumSubObjHits();
}

void SelectHits(BaseObject* object, host_testing::SubObjectPick pick, HitRecord* hit, BOOL all) {
  SubObjectEditing& state = State();
  // Runs without a hit too: a replacing click on empty space leaves nothing selected.
  if (pick == host_testing::SubObjectPick::kReplace) object->ClearSelection(state.level);
  // The hit is a record in the view's log, so it has to be used before the log is cleared below.
  if (hit != nullptr) object->SelectSubComponent(hit, pick == host_testing::SubObjectPick::kRemove ? FALSE : TRUE, all);
  // The hits are used up: their data (the object's own classes) goes now, not when the
  // object's module may be gone.
  GetCOREInterface()->GetActiveViewExp().ClearSubObjHitList();
}

// Plays one drag. Each total is handed on as it is, not as the difference from the one before. Two
// nodes and three totals give six calls between one TransformStart and one TransformFinish or
// TransformCancel.
template <class Value, class Call>
bool Drag(const std::vector<Value>& totals, host_testing::DragOptions options, Call call) {
  BaseObject* object = SubObjectTarget();
  if (object == nullptr) return false;
  Interface* core = GetCOREInterface();
  const TimeValue t = core->GetTime();
  SubObjectEditing& state = State();
  // Comes before the nodes, centres and axes are gathered, so these describe the object as it is
  // after cloning.
  if (options.clone) object->CloneSelSubComponents(t);
  const std::vector<INode*> nodes = EditNodes();
  // The reports of the previous drag go first; otherwise they would still count in the mean centre
  // and the axis lookup.
  state.centres.clear();
  state.tms.clear();
  AxisReport report;
  for (INode* node : nodes) {
    object->GetSubObjectCenters(&report, t, node, nullptr);
    object->GetSubObjectTMs(&report, t, node, nullptr);
  }
  object->TransformStart(t);
  const BOOL local = state.center == host_testing::TransformCenter::kLocal ? TRUE : FALSE;
  for (const Value& total : totals) {
    for (INode* node : nodes) {
      // Fresh copies for each call, because the object gets references and may change them; the
      // next node must start from the unchanged total.
      Matrix3 partm = node->GetObjectTM(t);
      Matrix3 axis = core->GetTransformAxis(node, 0);
      Value value = total;
      call(object, t, partm, axis, value, local);
    }
    // Without nodes the object still gets one call for each total, with default matrices.
    if (nodes.empty()) {
      Matrix3 partm, axis;
      Value value = total;
      call(object, t, partm, axis, value, local);
    }
  }
  // The totals have been applied by now even when the drag is cancelled, so TransformCancel has
  // real changes to take back.
  if (options.cancel)
    object->TransformCancel(t);
  else
    object->TransformFinish(t);
  return true;
}

}  // namespace

int Interface::GetSubObjectLevel() { return State().editObject != nullptr ? State().level : 0; }

void Interface::SetSubObjectLevel(int level) {
  SubObjectEditing& state = State();
  if (state.editObject == nullptr || level == state.level) return;
  state.level = level;
  // Emptied before the object fills it in, so no mode of the previous level remains where the
  // object sets none.
  state.modes = XFormModes();
  state.editObject->ActivateSubobjSel(level, state.modes);
}

void Interface::RegisterDeleteUser(EventUser* user) {
  if (user == nullptr) return;
  // Keeps a user from being listed twice and moves it to the end: with A and B registered,
  // registering A again gives B, A, and A gets the next delete key.
  UnRegisterDeleteUser(user);
  State().deleteUsers.push_back(user);
}

void Interface::UnRegisterDeleteUser(EventUser* user) {
  auto& users = State().deleteUsers;
  users.erase(std::remove(users.begin(), users.end(), user), users.end());
}

void Interface::LockAxisTripods(BOOL onOff) { State().tripodsLocked = onOff != FALSE; }

BOOL Interface::AxisTripodsLocked() { return State().tripodsLocked ? TRUE : FALSE; }

namespace host_testing {

void OpenModifyPanel(BaseObject* object) {
  CloseModifyPanel();
  if (object == nullptr) return;
  // Set before BeginEditParams so that the object can already change its level from within that
  // call.
  State().editObject = object;
  object->BeginEditParams(GetCOREInterface(), 0, nullptr);
}

void CloseModifyPanel() {
  SubObjectEditing& state = State();
  BaseObject* object = state.editObject;
  if (object == nullptr) return;
  // The state is cleared before EndEditParams: during that call the level reads as 0 and attempts
  // to set it are ignored.
  state.level = 0;
  state.modes = XFormModes();
  state.editObject = nullptr;
  object->EndEditParams(GetCOREInterface(), 0, nullptr);
}

BaseObject* ModifyPanelObject() { return State().editObject; }

const XFormModes& CurrentXFormModes() { return State().modes; }

void SetTransformCenter(TransformCenter center) { State().center = center; }

Matrix3 SubObjectTransformAxis(const Matrix3& nodeTm, int subIndex) {
  SubObjectEditing& state = State();
  switch (state.center) {
    case TransformCenter::kSelection: {
      if (state.centres.empty()) return nodeTm;
      Point3 sum;
      for (const Point3& c : state.centres) sum += c;
      Matrix3 axis = nodeTm;
      // Keeps the node's axes and moves their origin to the mean of the centres: (0,0,0) and
      // (4,2,0) give (2,1,0).
      axis.SetTrans(sum / static_cast<float>(state.centres.size()));
      return axis;
    }
    case TransformCenter::kLocal: {
      const auto found = state.tms.find(subIndex);
      return found != state.tms.end() ? found->second : nodeTm;
    }
    default:
      return nodeTm;
  }
}

// Returns the number of hits logged, though only the closest one is passed on to the selection.
int ClickSubObjects(IPoint2 point, SubObjectPick pick) {
  BaseObject* object = SubObjectTarget();
  if (object == nullptr) return 0;
  const int hits = HitTestNodes(object, HITTYPE_POINT, 1, PickFlags(pick) | HIT_ABORTONHIT, &point);
  SelectHits(object, pick, GetCOREInterface()->GetActiveViewExp().GetClosestHit(), FALSE);
  return hits;
}

int RegionSubObjects(IPoint2 corner0, IPoint2 corner1, SubObjectPick pick, bool crossing) {
  BaseObject* object = SubObjectTarget();
  if (object == nullptr) return 0;
  IPoint2 corners[2] = {corner0, corner1};
  const int hits = HitTestNodes(object, HITTYPE_BOX, crossing ? 1 : 0, PickFlags(pick), corners);
  // Passes the first record with the all flag set, leaving it to the object to take in the rest of
  // the hits.
  SelectHits(object, pick, GetCOREInterface()->GetActiveViewExp().GetSubObjHitList().First(), TRUE);
  return hits;
}

void SelectAllSubObjects() {
  if (BaseObject* object = SubObjectTarget()) object->SelectAll(State().level);
}

void SelectNoSubObjects() {
  if (BaseObject* object = SubObjectTarget()) object->ClearSelection(State().level);
}

void InvertSubObjectSelection() {
  if (BaseObject* object = SubObjectTarget()) object->InvertSelection(State().level);
}

bool DragMoveSubObjects(const std::vector<Point3>& totals, DragOptions options) {
  return Drag(totals, options, [](BaseObject* o, TimeValue t, Matrix3& partm, Matrix3& axis, Point3& v, BOOL local) {
    o->Move(t, partm, axis, v, local);
  });
}

bool DragRotateSubObjects(const std::vector<Quat>& totals, DragOptions options) {
  return Drag(totals, options, [](BaseObject* o, TimeValue t, Matrix3& partm, Matrix3& axis, Quat& v, BOOL local) {
    o->Rotate(t, partm, axis, v, local);
  });
}

bool DragScaleSubObjects(const std::vector<Point3>& totals, DragOptions options) {
  return Drag(totals, options, [](BaseObject* o, TimeValue t, Matrix3& partm, Matrix3& axis, Point3& v, BOOL local) {
    o->Scale(t, partm, axis, v, local);
  });
}

// Notifies only the user registered last; false means that there was none.
bool PressDeleteKey() {
  SubObjectEditing& state = State();
  if (state.deleteUsers.empty()) return false;
  state.deleteUsers.back()->Notify();
  return true;
}

int DeleteUserCount() { return static_cast<int>(State().deleteUsers.size()); }

// Forgets the edited object without calling its EndEditParams, unlike CloseModifyPanel, and drops
// the delete users and tripod lock as well.
void ResetSubObjectEditing() { State() = SubObjectEditing(); }

}  // namespace host_testing
