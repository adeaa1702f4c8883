// The host's sub-object editing: the level and the modes the edited object hands over, the
// order of the calls of a transform drag, selection by click and region, the transform axis of
// each transform centre, the Delete key, quaternions and chained hits.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "host/command_mode.h"
#include "host/hit_log.h"
#include "host/hit_region.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/object.h"
#include "host/quat.h"
#include "host/sub_object.h"
#include "host/sub_object_driver.h"
#include "host/viewexp.h"
#include "support/fresh_host.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Payload that tells which sub-object a hit belongs to. Each logged hit gets a new one, which the
// hit record then holds in a smart pointer, so the tests never delete it.
class IndexHit : public HitData {
 public:
  explicit IndexHit(int index) : index(index) {}
  int index;
};

// An object with three sub-objects at x = 0, 100, 200 (screen points (x, 0)) that writes down
// every sub-object call.
class RecordingObject : public GeomObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x51b0b1, 0xec7); }
  void GetClassName(MSTR& name) override { name = _M("Recording"); }

  void BeginEditParams(IObjParam*, ULONG, Animatable*) override { calls.push_back("BeginEditParams"); }
  void EndEditParams(IObjParam*, ULONG, Animatable*) override { calls.push_back("EndEditParams"); }
  // The host passes in its set of modes by reference. Above level 0 the object replaces it with
  // one that offers only a move mode; at level 0 it leaves the set as it came.
  void ActivateSubobjSel(int level, XFormModes& modes) override {
    calls.push_back("ActivateSubobjSel " + std::to_string(level));
    if (level > 0) modes = XFormModes(&move, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  // Hits are reported through the view's log alone. The result is 0 even when something was hit,
  // so a host that relied on the return value would select nothing.
  int HitTest(TimeValue, INode* node, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt,
              ModContext* mc) override {
    calls.push_back("HitTest type " + std::to_string(type) + " crossing " + std::to_string(crossing) + " flags " +
                    std::to_string(flags));
    for (int i = 0; i < 3; ++i) {
      // The two filters use the selection as it stands at the time of the test, which is why the
      // host must hit test before it clears anything.
      if ((flags & HIT_SELONLY) && !selected[i]) continue;
      if ((flags & HIT_UNSELONLY) && selected[i]) continue;
      const int x = 100 * i;
      // Only x is compared. A click hits within 2 pixels, so x = 101 finds the sub-object at 100,
      // and a region may be given with its corners in either order.
      const bool inside = type == HITTYPE_POINT ? std::abs(p[0].x - x) <= 2
                                                : std::min(p[0].x, p[1].x) <= x && x <= std::max(p[0].x, p[1].x);
      if (!inside) continue;
      // The distance falls from 10 to 8 as the index rises, so log order and nearest-first order
      // differ. The region tests expect indices 0 1 2, the order of logging.
      vpt->LogHit(node, mc, static_cast<DWORD>(10 - i), 0, new IndexHit(i));
      if (flags & HIT_ABORTONHIT) break;
    }
    return 0;
  }
  // Walks the whole chain from the given hit and writes one entry listing every index, so a test
  // sees both the hits and their order. Here all and invert are recorded without changing what is
  // selected.
  void SelectSubComponent(HitRecord* hit, BOOL select, BOOL all, BOOL invert) override {
    std::string call = "SelectSubComponent " + std::to_string(select) + " all " + std::to_string(all) +
                       " invert " + std::to_string(invert) + ":";
    for (; hit != nullptr; hit = hit->Next()) {
      const int index = static_cast<IndexHit*>(hit->hitData.get())->index;
      call += " " + std::to_string(index);
      selected[index] = select != FALSE;
    }
    calls.push_back(call);
  }
  // Empties the selection whatever the level, since the object has just one set of sub-objects.
  void ClearSelection(int level) override {
    calls.push_back("ClearSelection " + std::to_string(level));
    for (bool& s : selected) s = false;
  }
  void SelectAll(int level) override { calls.push_back("SelectAll " + std::to_string(level)); }
  void InvertSelection(int level) override { calls.push_back("InvertSelection " + std::to_string(level)); }
  // Reports sub-objects 0 and 2 and leaves out 1. The mean of the two centres is (20, 10, 0),
  // which the transform axis test uses as the centre of the selection.
  void GetSubObjectCenters(SubObjAxisCallback* cb, TimeValue, INode*, ModContext*) override {
    calls.push_back("GetSubObjectCenters");
    cb->Center(Point3(10, 0, 0), 0);
    cb->Center(Point3(30, 20, 0), 2);
  }
  // Again skips sub-object 1, so that the axis test can ask for one that has no matrix of its own.
  void GetSubObjectTMs(SubObjAxisCallback* cb, TimeValue, INode*, ModContext*) override {
    calls.push_back("GetSubObjectTMs");
    cb->TM(TransMatrix(Point3(10, 0, 0)), 0);
    cb->TM(TransMatrix(Point3(30, 20, 0)), 2);
  }
  void Move(TimeValue, Matrix3&, Matrix3&, Point3& v, BOOL local) override {
    calls.push_back("Move " + std::to_string(int(v.x)) + " local " + std::to_string(local));
  }
  // Scaled and cut to a whole number to keep the text exact. A half turn has w = cos(pi/2), which
  // in floats is a tiny value near zero, and it is recorded as 0.
  void Rotate(TimeValue, Matrix3&, Matrix3&, Quat& q, BOOL) override {
    calls.push_back("Rotate w " + std::to_string(int(q.w * 100)));
  }
  void Scale(TimeValue, Matrix3&, Matrix3&, Point3& v, BOOL) override {
    calls.push_back("Scale " + std::to_string(int(v.x * 10)));
  }
  void TransformStart(TimeValue) override { calls.push_back("TransformStart"); }
  void TransformFinish(TimeValue) override { calls.push_back("TransformFinish"); }
  void TransformCancel(TimeValue) override { calls.push_back("TransformCancel"); }
  void CloneSelSubComponents(TimeValue) override { calls.push_back("CloneSelSubComponents"); }

  // The host holds a pointer to this mode while a level is active, so it is a member that lives as
  // long as the object.
  MoveModBoxCMode move{this, GetCOREInterface()};
  bool selected[3] = {false, false, false};
  std::vector<std::string> calls;
};

class SubObjectEditingTest : public FreshHost {
 protected:
  void SetUp() override {
    // The base fixture has to prepare the host before a node can be created in it.
    FreshHost::SetUp();
    object = new RecordingObject();
    node = core->CreateObjectNode(object);
    core->SelectNode(node);
  }
  // Opens the panel, enters level 1 and forgets the calls so far.
  void EnterLevel1() {
    host_testing::OpenModifyPanel(object);
    core->SetSubObjectLevel(1);
    // Opening the panel and entering the level record calls of their own, which would otherwise
    // lead every expected list.
    object->calls.clear();
  }
  Interface* core = GetCOREInterface();
  RecordingObject* object = nullptr;
  INode* node = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(SubObjectEditingTest, LevelChangesReachTheEditedObjectWithTheHostsModes) {
  core->SetSubObjectLevel(1);
  EXPECT_EQ(core->GetSubObjectLevel(), 0) << "no object is edited";
  host_testing::OpenModifyPanel(object);
  core->SetSubObjectLevel(1);
  // Asking for the current level again must not reach the object: the list below has one
  // activation for these two requests.
  core->SetSubObjectLevel(1);
  EXPECT_EQ(core->GetSubObjectLevel(), 1);
  EXPECT_EQ(host_testing::CurrentXFormModes().move, &object->move);
  core->SetSubObjectLevel(0);
  core->SetSubObjectLevel(1);
  // Closing also drops the level to 0 and takes back the move mode, so the host keeps no pointer
  // into an object that is no longer edited.
  host_testing::CloseModifyPanel();
  EXPECT_EQ(object->calls, (Calls{"BeginEditParams", "ActivateSubobjSel 1", "ActivateSubobjSel 0",
                                  "ActivateSubobjSel 1", "EndEditParams"}))
      << "closing the panel does not call ActivateSubobjSel";
  EXPECT_EQ(core->GetSubObjectLevel(), 0);
  EXPECT_EQ(host_testing::CurrentXFormModes().move, nullptr);
}

TEST_F(SubObjectEditingTest, DragsCallTheObjectInTheHostsOrder) {
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    bool (*drag)(host_testing::DragOptions);
    host_testing::DragOptions options;
    Calls calls;
  };
  // Every drag collects centres and matrices before TransformStart, then makes one call per step,
  // and ends in either finish or cancel. Cloning comes before all of this. Steps are handed on as
  // given: offsets 10 and 15 arrive as Move 10 and Move 15, not as a difference of 5.
  const Case cases[] = {
      {"move", [](host_testing::DragOptions o) { return host_testing::DragMoveSubObjects({{10, 0, 0}, {15, 0, 0}}, o); },
       {},
       {"GetSubObjectCenters", "GetSubObjectTMs", "TransformStart", "Move 10 local 0", "Move 15 local 0",
        "TransformFinish"}},
      {"cloning move, cancelled",
       [](host_testing::DragOptions o) { return host_testing::DragMoveSubObjects({{5, 0, 0}}, o); },
       {.clone = true, .cancel = true},
       {"CloneSelSubComponents", "GetSubObjectCenters", "GetSubObjectTMs", "TransformStart", "Move 5 local 0",
        "TransformCancel"}},
      {"rotate",
       [](host_testing::DragOptions o) {
         return host_testing::DragRotateSubObjects({QFromAngAxis(kPi, Point3(0, 0, 1))}, o);
       },
       {},
       {"GetSubObjectCenters", "GetSubObjectTMs", "TransformStart", "Rotate w 0", "TransformFinish"}},
      {"scale", [](host_testing::DragOptions o) { return host_testing::DragScaleSubObjects({{2, 2, 2}}, o); },
       {},
       {"GetSubObjectCenters", "GetSubObjectTMs", "TransformStart", "Scale 20", "TransformFinish"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closing the panel returns the level to 0, so each row first proves that the drag is refused
    // without any call. The close itself records EndEditParams on later rows, hence the clear that
    // follows.
    host_testing::CloseModifyPanel();
    object->calls.clear();
    EXPECT_FALSE(c.drag(c.options)) << "no drag outside a sub-object level";
    EXPECT_TRUE(object->calls.empty());
    EnterLevel1();
    EXPECT_TRUE(c.drag(c.options));
    EXPECT_EQ(object->calls, c.calls);
  }
}

TEST_F(SubObjectEditingTest, ClicksAndRegionsSelectThroughTheHitFlags) {
  struct Case {
    const char* name;
    bool preselectFirst;
    bool region;
    // Decides both the filter passed to HitTest and whether the old selection is cleared before
    // the new hits are applied.
    host_testing::SubObjectPick pick;
    Calls calls;
    bool selected[3];
  };
  using enum host_testing::SubObjectPick;
  // The flags follow from the pick. A click asks for the first hit only (8), adding looks at
  // unselected parts (4), and removing looks at selected ones (1). A replacing region filters
  // nothing (0). Replacing clears after the hit test and before the selection. The all argument is
  // 1 for a region and 0 for a click.
  const Case cases[] = {
      {"click replaces", true, false, kReplace,
       {"HitTest type 1 crossing 1 flags 8", "ClearSelection 1", "SelectSubComponent 1 all 0 invert 0: 1"},
       {false, true, false}},
      {"region replaces with every hit", false, true, kReplace,
       {"HitTest type 2 crossing 1 flags 0", "ClearSelection 1", "SelectSubComponent 1 all 1 invert 0: 0 1 2"},
       {true, true, true}},
      {"region adds the unselected", true, true, kAdd,
       {"HitTest type 2 crossing 1 flags 4", "SelectSubComponent 1 all 1 invert 0: 1 2"},
       {true, true, true}},
      {"region removes the selected", true, true, kRemove,
       {"HitTest type 2 crossing 1 flags 1", "SelectSubComponent 0 all 1 invert 0: 0"},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterLevel1();
    // The object is shared by all rows, so its selection is set afresh each time. Writing the
    // array directly keeps these changes out of the recorded calls.
    object->selected[0] = c.preselectFirst;
    object->selected[1] = object->selected[2] = false;
    // The region spans -5 to 205 and so covers all three sub-objects at 0, 100 and 200, while the
    // click at 101 can reach only the middle one.
    if (c.region)
      host_testing::RegionSubObjects({-5, -5}, {205, 5}, c.pick);
    else
      host_testing::ClickSubObjects({101, 0}, c.pick);
    EXPECT_EQ(object->calls, c.calls);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(object->selected[i], c.selected[i]) << i;
    EXPECT_EQ(core->GetActiveViewExp().NumSubObjHits(), 0) << "the hits are used up";
  }
}

TEST_F(SubObjectEditingTest, SelectionCommandsReachTheObjectOnlyAtASubObjectLevel) {
  // Without a sub-object level these commands stop in the host; the click does not even cause a
  // hit test.
  host_testing::SelectAllSubObjects();
  EXPECT_EQ(host_testing::ClickSubObjects({0, 0}), 0);
  EXPECT_TRUE(object->calls.empty());
  EnterLevel1();
  host_testing::SelectAllSubObjects();
  host_testing::InvertSubObjectSelection();
  host_testing::SelectNoSubObjects();
  EXPECT_EQ(object->calls, (Calls{"SelectAll 1", "InvertSelection 1", "ClearSelection 1"}));
}

TEST_F(SubObjectEditingTest, TransformAxisFollowsTheTransformCentre) {
  const Matrix3 nodeTm = RotateZMatrix(0.5f) * TransMatrix(Point3(1, 2, 3));
  node->SetNodeTM(0, nodeTm);
  // A selection centre moves only the origin of the axis, to the mean of (10,0,0) and (30,20,0).
  // The rotation stays that of the node.
  Matrix3 atSelection = nodeTm;
  atSelection.SetTrans(Point3(20, 10, 0));
  struct Case {
    host_testing::TransformCenter center;
    int subIndex;
    Matrix3 axis;
  };
  using enum host_testing::TransformCenter;
  const Case cases[] = {
      {kPivot, 2, nodeTm},
      {kSelection, 2, atSelection},
      {kLocal, 2, TransMatrix(Point3(30, 20, 0))},
      {kLocal, 1, nodeTm},  // reported no matrix
  };
  EnterLevel1();
  for (const Case& c : cases) {
    host_testing::SetTransformCenter(c.center);
    // A drag without steps moves nothing, but a drag begins by collecting the centres and matrices
    // from which the expected axes are built. It follows the choice of centre so that both are in
    // place when the axis is asked for.
    host_testing::DragMoveSubObjects({});
    EXPECT_EQ(core->GetTransformAxis(node, c.subIndex), c.axis) << int(c.center) << " " << c.subIndex;
  }
  // Without a node the answer is the identity, even though the last row left the local centre in
  // force.
  EXPECT_EQ(core->GetTransformAxis(nullptr, 2), Matrix3());
}

class CountingUser : public EventUser {
 public:
  void Notify() override { ++count; }
  int count = 0;
};

TEST_F(SubObjectEditingTest, DeleteKeyGoesToTheLastRegisteredUser) {
  CountingUser first, second;
  EXPECT_FALSE(host_testing::PressDeleteKey());
  core->RegisterDeleteUser(&first);
  core->RegisterDeleteUser(&second);
  // Registering a user again moves it to the end instead of adding it twice: the count stays 2,
  // and first receives the key ahead of second.
  core->RegisterDeleteUser(&first);
  EXPECT_EQ(host_testing::DeleteUserCount(), 2);
  EXPECT_TRUE(host_testing::PressDeleteKey());
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 0);
  core->UnRegisterDeleteUser(&first);
  // Removing a user that is no longer registered does nothing, so second is still there to take
  // the next key press.
  core->UnRegisterDeleteUser(&first);
  EXPECT_TRUE(host_testing::PressDeleteKey());
  EXPECT_EQ(second.count, 1);
  // The users are local variables and the host keeps their addresses, so both are removed before
  // the test ends.
  core->UnRegisterDeleteUser(&second);
  EXPECT_FALSE(host_testing::PressDeleteKey());
}

TEST_F(SubObjectEditingTest, AxisTripodsLockUntilUnlocked) {
  EXPECT_FALSE(core->AxisTripodsLocked());
  core->LockAxisTripods(TRUE);
  EXPECT_TRUE(core->AxisTripodsLocked());
  core->LockAxisTripods(FALSE);
  EXPECT_FALSE(core->AxisTripodsLocked());
}

// The constructor takes the icon prefix and index but no name. Until SetName is called the name is
// an empty string rather than null, so it can be read at any time.
TEST(SubObjectTypeTest, NameMayBeGivenLater) {
  GenSubObjType type(_M("Icons"), 1);
  EXPECT_STREQ(type.GetName(), _M(""));
  type.SetName(_M("Parts"));
  EXPECT_STREQ(type.GetName(), _M("Parts"));
  EXPECT_STREQ(type.IconFilePrefix(), _M("Icons"));
  EXPECT_EQ(type.IconIndex(), 1);
}

// Compares all twelve entries with a tolerance, because sines and cosines round differently on the
// two paths. Row 3 is the translation, so a leftover offset fails as well.
void ExpectNear(const Matrix3& a, const Matrix3& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.GetRow(r)[c], b.GetRow(r)[c], 1e-5f) << r << "," << c;
}

TEST(QuatTest, MatricesTurnAsTheAxisRotations) {
  struct Case {
    Quat q;
    Matrix3 expected;
  };
  // The axis (0,2,0) is not of unit length and must still give a plain turn about Y. The
  // quaternion built from 0.25 has length 2 and holds half the angle, so it equals a turn of 0.5.
  // One of all zeros gives the identity instead of dividing by zero. The Euler angles apply X
  // first, then Y, then Z.
  const Case cases[] = {
      {Quat(), Matrix3()},
      {QFromAngAxis(0.7f, Point3(1, 0, 0)), RotateXMatrix(0.7f)},
      {QFromAngAxis(-1.2f, Point3(0, 2, 0)), RotateYMatrix(-1.2f)},
      {QFromAngAxis(kPi, Point3(0, 0, 1)), RotateZMatrix(kPi)},
      {Quat(0, 0, 2 * std::sin(0.25f), 2 * std::cos(0.25f)), RotateZMatrix(0.5f)},  // made unit
      {Quat(0, 0, 0, 0), Matrix3()},
      {EulerToQuat(0.3f, 0.4f, 0.5f), RotateXMatrix(0.3f) * RotateYMatrix(0.4f) * RotateZMatrix(0.5f)},
  };
  for (const Case& c : cases) {
    // Starts with an offset of 5 on each axis, while the expected matrices have none, so
    // MakeMatrix has to overwrite the translation too.
    Matrix3 m = TransMatrix(Point3(5, 5, 5));
    c.q.MakeMatrix(m);
    ExpectNear(m, c.expected);
  }
}

TEST(HitLogChainTest, EachHitLeadsToTheNextLogged) {
  HitLog log;
  EXPECT_EQ(log.First(), nullptr);
  // Forty hits make the log grow well past its first record, and the links between the records
  // must still hold afterwards.
  for (int i = 0; i < 40; ++i) log.LogIt(nullptr, nullptr, 0, 0, new IndexHit(i));
  int expected = 0;
  for (HitRecord* hit = log.First(); hit != nullptr; hit = hit->Next())
    EXPECT_EQ(static_cast<IndexHit*>(hit->hitData.get())->index, expected++);
  // Without this count a chain that broke off early, or was empty, would pass the loop unnoticed.
  EXPECT_EQ(expected, 40);
  log.Clear();
  EXPECT_EQ(log.First(), nullptr);
}

}  // namespace
