// Nodes, their transforms and hierarchy, selection, node creation and deletion, and the
// host's class directory as the Interface reaches it.
#include <gtest/gtest.h>

#include <numbers>

#include "host/camera.h"
#include "host/icurvctl.h"
#include "host/inode.h"
#include "host/primitive_objects.h"
#include "host/scene_graph.h"
#include "host/triobj.h"
#include "scene_test_doubles.h"
#include "support/fresh_host.h"

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// The tolerance is absolute. The sine and cosine of kHalfPi are not exact in float, and near 100,
// the largest coordinate compared here, floats lie about 0.000008 apart, well within it.
void ExpectNear(const Point3& actual, const Point3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

void ExpectNear(const Matrix3& actual, const Matrix3& expected) {
  for (int row = 0; row < 4; ++row) ExpectNear(actual.GetRow(row), expected.GetRow(row));
}

class SceneGraphTest : public FreshHost {
 protected:
  Interface* core = GetCOREInterface();
  Object* NewBox() { return static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID)); }
  INode* NewNode() { return core->CreateObjectNode(NewBox()); }
};

// A maker that references one target and remembers what it was told.
class Watcher : public ReferenceMaker {
 public:
  // The body runs after held has received its initial null, so the target that ReplaceReference
  // stores through SetReference is not overwritten.
  explicit Watcher(ReferenceTarget* target) { ReplaceReference(0, target); }
  // The reference is dropped here and not in a base destructor, where calls to GetReference and
  // SetReference would no longer reach this class.
  ~Watcher() override { DeleteAllRefs(); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return held; }
  void SetReference(int, RefTargetHandle target) override { held = target; }
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID& part, RefMessage message) override {
    messages.emplace_back(message, part);
    return REF_SUCCEED;
  }
  ReferenceTarget* held = nullptr;
  std::vector<std::pair<RefMessage, PartID>> messages;
};

TEST_F(SceneGraphTest, ChildrenFollowTheirParentAndTheObjectOffsetActsFirst) {
  INode* parent = NewNode();
  INode* child = NewNode();
  parent->AttachChild(child, FALSE);
  const Matrix3 parentTM = RotateZMatrix(kHalfPi) * TransMatrix(Point3(10, 0, 0));
  parent->SetNodeTM(0, parentTM);
  // The child kept its (identity) transform relative to the parent.
  ExpectNear(child->GetNodeTM(0), parentTM);

  // SetNodeTM takes the world transform; moving the parent moves the child with it.
  child->SetNodeTM(0, TransMatrix(Point3(0, 5, 0)));
  ExpectNear(child->GetNodeTM(0).GetTrans(), Point3(0, 5, 0));
  // Multiplying on the right adds a move in world space, so z grows by 3 whatever the parent's
  // rotation, and the child goes from (0, 5, 0) to (0, 5, 3).
  parent->SetNodeTM(0, parentTM * TransMatrix(Point3(0, 0, 3)));
  ExpectNear(child->GetNodeTM(0).GetTrans(), Point3(0, 5, 3));

  child->SetObjOffsetTM(ScaleMatrix(Point3(2, 2, 2)) * TransMatrix(Point3(1, 0, 0)));
  const Matrix3 expected = child->GetObjOffsetTM() * child->GetNodeTM(0);
  ExpectNear(child->GetObjectTM(0), expected);
  ExpectNear(child->GetObjTMAfterWSM(0), expected);
  // The offset takes the object's origin to (1, 0, 0), since scaling does not move (0, 0, 0), and
  // the node then takes it to (1, 5, 3). Were the offset applied last, its scale would double the
  // node's position too.
  ExpectNear(Point3(0, 0, 0) * child->GetObjectTM(0), Point3(1, 0, 0) * child->GetNodeTM(0));
  // Transforms are not animated and leave the validity as it is.
  Interval valid(10, 20);
  ExpectNear(child->GetObjectTM(500, &valid), expected);
  EXPECT_EQ(valid, Interval(10, 20));
}

TEST_F(SceneGraphTest, AttachingKeepsTheWorldTransformOrTheLocalOneAndRefusesLoops) {
  INode* a = NewNode();
  INode* b = NewNode();
  INode* c = NewNode();
  a->SetNodeTM(0, TransMatrix(Point3(100, 0, 0)));
  b->SetNodeTM(0, TransMatrix(Point3(0, 7, 0)));
  c->SetNodeTM(0, TransMatrix(Point3(0, 7, 0)));
  // TRUE keeps the world transform: b stays at (0, 7, 0), so its transform relative to a becomes
  // (-100, 7, 0). FALSE keeps the relative one: c is still (0, 7, 0) from a and so lands at (100,
  // 7, 0).
  a->AttachChild(b, TRUE);
  a->AttachChild(c, FALSE);
  ExpectNear(b->GetNodeTM(0).GetTrans(), Point3(0, 7, 0));
  ExpectNear(c->GetNodeTM(0).GetTrans(), Point3(100, 7, 0));
  EXPECT_EQ(a->NumberOfChildren(), 2);
  EXPECT_EQ(a->GetChildNode(0), b);
  EXPECT_EQ(a->GetChildNode(2), nullptr);

  // Each of these three calls would close a loop, in which a walk up the parents would never end,
  // so they must change nothing.
  b->AttachChild(a, TRUE);  // a is b's ancestor
  a->AttachChild(a, TRUE);
  core->GetRootNode()->AttachChild(core->GetRootNode(), TRUE);
  EXPECT_EQ(b->GetParentNode(), a);
  EXPECT_EQ(a->GetParentNode(), core->GetRootNode());

  b->Detach(0, TRUE);
  EXPECT_EQ(b->GetParentNode(), core->GetRootNode());
  ExpectNear(b->GetNodeTM(0).GetTrans(), Point3(0, 7, 0));
  EXPECT_EQ(a->NumberOfChildren(), 1);
}

TEST_F(SceneGraphTest, NewNodesAreNamedFromTheObjectAndFoundByNameAndHandle) {
  INode* first = NewNode();
  INode* second = NewNode();
  INode* test = core->CreateObjectNode(new scene_test::TestObject);
  EXPECT_STREQ(first->GetName(), _M("Box001"));
  EXPECT_STREQ(second->GetName(), _M("Box002"));
  // TestObject gives "Test" from InitNodeName and "TestObject" from GetClassName, so the node's
  // name is built from the first. Each base name is numbered from 001 by itself.
  EXPECT_STREQ(test->GetName(), _M("Test001"));
  first->SetName(_M("Ground"));
  EXPECT_STREQ(NewNode()->GetName(), _M("Box001"));  // the lowest free number

  EXPECT_EQ(core->GetINodeByName(_M("Ground")), first);
  EXPECT_EQ(core->GetINodeByName(_M("Nothing")), nullptr);
  EXPECT_GT(second->GetHandle(), first->GetHandle());
  EXPECT_EQ(core->GetINodeByHandle(second->GetHandle()), second);
  EXPECT_EQ(core->GetINodeByHandle(0), nullptr);  // the root is not a scene node
  EXPECT_TRUE(core->GetRootNode()->IsRootNode());
  EXPECT_EQ(first->GetNodeTM(0), Matrix3());
  EXPECT_EQ(core->Scene().NodeCount(), 4);
}

TEST_F(SceneGraphTest, NewNodesStartAtTheTransformATestAsksFor) {
  host_testing::SetNewNodeTM(TransMatrix(Point3(4, 5, 6)));
  INode* moved = NewNode();
  EXPECT_EQ(moved->GetNodeTM(0), TransMatrix(Point3(4, 5, 6)));
  moved->SetNodeTM(0, Matrix3());
  EXPECT_EQ(moved->GetNodeTM(0), Matrix3()) << "set like any other";
  // The reset must also clear the start transform, or it would carry over into later nodes. The
  // pointer moved is from before the reset and is not used after it.
  host_testing::ResetHost();
  EXPECT_EQ(NewNode()->GetNodeTM(0), Matrix3()) << "the identity again after a reset";
}

// The names in use are kept as nodes come, are renamed and go, so that a new node's number is
// found without walking the scene (a generation of millions of nodes made and renamed one by one).
TEST_F(SceneGraphTest, NewNodesTakeTheLowestNumberNoNodeUsesAsNamesComeChangeAndGo) {
  INode* first = NewNode();   // Box001
  INode* second = NewNode();  // Box002
  core->DeleteNode(first);
  EXPECT_STREQ(NewNode()->GetName(), _M("Box001")) << "a deleted node's number is free again";
  second->SetName(_M("Renamed"));
  INode* third = NewNode();
  EXPECT_STREQ(third->GetName(), _M("Box002")) << "a renamed node's too";
  // This gives up 002 and takes 003, so the next node fills the gap at 002, and 001 to 003 are
  // then all in use.
  third->SetName(_M("Box003"));
  EXPECT_STREQ(NewNode()->GetName(), _M("Box002")) << "and a name set by hand counts";

  // Names not written as "%03d" are not numbers; a node that joins with its children brings
  // their names.
  for (const char* name : {"Box1", "Box0004", "Box004x"}) core->Scene().AddNode(new INode(HostString(name).c_str()));
  auto* parent = new INode(_M("Holder"));
  // The child is attached while Holder is still outside the scene, so AddNode has to count the
  // names of the whole subtree; 004 is then taken and the next number is 005.
  parent->AttachChild(new INode(_M("Box004")), TRUE);
  core->Scene().AddNode(parent);
  EXPECT_STREQ(NewNode()->GetName(), _M("Box005"));
  core->DeleteNode(parent);  // its child stays, handed to the root
  EXPECT_STREQ(NewNode()->GetName(), _M("Box006"));

  // Each pass takes Box007 and frees it again with the rename, so the number does not grow.
  // Walking the scene for each new node would mean about 200 million visits here (20000 * 20000 /
  // 2).
  for (int i = 0; i < 20000; ++i) NewNode()->SetName(_M("Generated"));
  EXPECT_STREQ(NewNode()->GetName(), _M("Box007"));
}

TEST_F(SceneGraphTest, SelectionKeepsItsOrderAndLosesDeletedNodes) {
  INode* a = NewNode();
  INode* b = NewNode();
  INode* c = NewNode();
  core->SelectNode(b);
  // A 0 adds to the selection. Selecting a again neither repeats nor moves it, and the root and a
  // node outside the scene are ignored, so b, a, c remain in the order they were selected.
  core->SelectNode(a, 0);
  core->SelectNode(c, 0);
  core->SelectNode(a, 0);  // already selected
  core->SelectNode(core->GetRootNode(), 0);
  INode outside(_M("outside"));
  core->SelectNode(&outside, 0);
  ASSERT_EQ(core->GetSelNodeCount(), 3);
  EXPECT_EQ(core->GetSelNode(0), b);
  EXPECT_EQ(core->GetSelNode(1), a);
  EXPECT_EQ(core->GetSelNode(2), c);
  EXPECT_EQ(core->GetSelNode(3), nullptr);
  EXPECT_EQ(core->GetSelNode(-1), nullptr);
  EXPECT_TRUE(a->Selected());
  EXPECT_FALSE(outside.Selected());

  core->DeleteNode(a);
  EXPECT_EQ(core->GetSelNodeCount(), 2);
  EXPECT_EQ(core->GetSelNode(1), c);
  core->DeSelectNode(b);
  EXPECT_FALSE(b->Selected());
  // A 1 clears the selection first, so c, the one node still selected, drops out.
  core->SelectNode(b, 1);
  EXPECT_EQ(core->GetSelNodeCount(), 1);
  EXPECT_FALSE(c->Selected());
  core->ClearNodeSelection();
  EXPECT_EQ(core->GetSelNodeCount(), 0);
  EXPECT_FALSE(b->Selected());
}

TEST_F(SceneGraphTest, DeletingANodeHandsItsChildrenOnAndReleasesWhatItReferenced) {
  INode* parent = NewNode();
  INode* node = NewNode();
  INode* child = NewNode();
  parent->SetNodeTM(0, TransMatrix(Point3(1, 0, 0)));
  parent->AttachChild(node, FALSE);
  node->SetNodeTM(0, TransMatrix(Point3(1, 2, 0)));
  node->AttachChild(child, FALSE);
  // child keeps the identity relative to node and so stands at (1, 2, 0). Once node is gone it
  // hangs below parent, which is at (1, 0, 0), so its relative transform has to become (0, 2, 0)
  // for the world one to stay.
  const Matrix3 childWorld = child->GetNodeTM(0);

  // A watcher of the node is told it goes; the node lets go of its object.
  Watcher nodeWatcher(node);
  Object* nodeObject = node->GetObjectRef();
  Watcher objectWatcher(nodeObject);
  // The two are the node and objectWatcher. The watcher's reference keeps the object alive past
  // the deletion, so that its dependents can still be counted.
  ASSERT_EQ(nodeObject->NumDependents(), 2);
  core->DeleteNode(node);
  EXPECT_EQ(nodeWatcher.held, nullptr);
  ASSERT_FALSE(nodeWatcher.messages.empty());
  EXPECT_EQ(nodeWatcher.messages.back().first, REFMSG_TARGET_DELETED);
  EXPECT_EQ(nodeObject->NumDependents(), 1);  // only the watcher keeps it now
  EXPECT_EQ(child->GetParentNode(), parent);
  ExpectNear(child->GetNodeTM(0), childWorld);
  EXPECT_EQ(core->Scene().NodeCount(), 2);

  core->DeleteNode(core->GetRootNode());  // never deleted
  core->DeleteNode(nullptr);
  EXPECT_EQ(core->Scene().NodeCount(), 2);
}

TEST_F(SceneGraphTest, NodesTellTheirDependentsWhenTheyMoveOrChangeObject) {
  INode* node = NewNode();
  Watcher watcher(node);
  node->SetNodeTM(0, TransMatrix(Point3(1, 1, 1)));
  ASSERT_EQ(watcher.messages.size(), 1u);
  EXPECT_EQ(watcher.messages[0], std::make_pair(REFMSG_CHANGE, PART_TM));
  node->SetObjectRef(NewBox());
  EXPECT_EQ(watcher.messages.size(), 2u);
  // A change of the object passes on through the node.
  node->GetObjectRef()->GetParamBlock(0)->SetValue(kBoxHeight, 0, 3.0f);
  // The watcher references only the node, so this message has come from the parameter block
  // through the object and the node, and it must arrive once.
  EXPECT_EQ(watcher.messages.size(), 3u);
}

TEST_F(SceneGraphTest, EvalWorldStateGivesTheObjectAndSkipsHiddenNodesOnlyWhenAsked) {
  INode* node = NewNode();
  EXPECT_EQ(node->EvalWorldState(0).obj, node->GetObjectRef());
  node->Hide(TRUE);
  EXPECT_TRUE(node->IsHidden());
  EXPECT_EQ(node->EvalWorldState(0).obj, node->GetObjectRef());
  // The second argument decides whether a hidden node is evaluated; when it is left out, a hidden
  // node still gives its object.
  EXPECT_EQ(node->EvalWorldState(0, FALSE).obj, nullptr);
  INode empty(_M("empty"));
  EXPECT_EQ(empty.EvalWorldState(0).obj, nullptr);
}

TEST_F(SceneGraphTest, CreateInstanceMakesHostClassesBySuperClassAndClassID) {
  struct Case {
    SClass_ID superClassID;
    Class_ID classID;
    bool made;
  };
  const Case cases[] = {
      {GEOMOBJECT_CLASS_ID, triObjectClassID, true},   {GEOMOBJECT_CLASS_ID, kPlaneObjectClassID, true},
      {GEOMOBJECT_CLASS_ID, kSphereObjectClassID, true}, {CAMERA_CLASS_ID, kHostCameraClassID, true},
      {REF_TARGET_CLASS_ID, CURVE_CONTROL_CLASS_ID, true}, {GEOMOBJECT_CLASS_ID, CURVE_CONTROL_CLASS_ID, false},
      {GEOMOBJECT_CLASS_ID, Class_ID(1, 2), false},
  };
  // The sixth case has a known class ID under the wrong superclass, and the last an ID that no
  // class is expected to have: both IDs must match for an instance to be made.
  for (const Case& c : cases) {
    void* made = core->CreateInstance(c.superClassID, c.classID);
    ASSERT_EQ(made != nullptr, c.made) << c.classID.PartA();
    if (!made) continue;
    auto* target = dynamic_cast<ReferenceTarget*>(static_cast<Animatable*>(made));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->SuperClassID(), c.superClassID);
    EXPECT_EQ(target->ClassID(), c.classID);
    // Nothing references the new instance, so the test has to delete it itself.
    target->DeleteThis();
  }
}

TEST_F(SceneGraphTest, RedrawsAreCountedAndTheRenderAspectIsWidthOverHeight) {
  const int before = core->RedrawCount();
  core->RedrawViews(160);
  EXPECT_EQ(core->RedrawCount(), before + 1);
  EXPECT_EQ(core->LastRedrawTime(), 160);
  EXPECT_FLOAT_EQ(core->GetRendImageAspect(), 640.0f / 480.0f);
  core->SetRendWidth(1000);
  core->SetRendHeight(500);
  EXPECT_FLOAT_EQ(core->GetRendImageAspect(), 2.0f);
}

}  // namespace
