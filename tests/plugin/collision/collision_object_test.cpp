/*
 * The tests here drive the collision object through the calls a host makes: identity queries,
 * references, creation by mouse, editing, cloning and deletion. Live objects form a global doubly
 * linked list, starting at collisionListHead, which CountCollisionSpheres and
 * AddCollisionObjectSpheres turn into one sphere per node that instances an object. Because that
 * list outlives a single test, the fixture requires it to be empty before and after. Two radii are
 * kept apart: spheres read the parameter at the requested time, while the boxes use displayRadius,
 * which ObjectValidity refreshes from frame 0.
 */
#include "collision/collision_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "collision/collision_object_class_desc.h"
#include "collision/collision_object_spheres.h"
#include "engine/collision_set.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/plugin_api.h"
#include "host/viewexp.h"
#include "plugin/class_ids.h"
#include "support/fresh_host.h"

DLLEXPORT ClassDesc* LibClassDesc(int i);

namespace verrandor {
namespace {

// Holds an object the way an undo record would: a reference that is not a node.
class Holder : public ReferenceMaker {
 public:
  // The target is stored through SetReference, so held is filled by the reference call and not
  // assigned here.
  explicit Holder(ReferenceTarget* target) { ReplaceReference(0, target); }
  // Dropping the reference can delete the target when this was the last one, which
  // ObjectWithoutNodeAddsNothing relies on.
  ~Holder() override { DeleteAllRefs(); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return held; }
  void SetReference(int, RefTargetHandle target) override { held = target; }

 private:
  ReferenceTarget* held = nullptr;
};

// Fixture that ties the global object list to the lifetime of the scene. Objects made through
// MakeCollision belong to their nodes and need no explicit delete; a test that creates an object
// directly must delete it, hold a reference to it or give it a node, or the check in TearDown
// fails.
class CollisionObjectTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    ASSERT_EQ(collisionListHead, nullptr) << "an earlier test left a collision object alive";
  }
  void TearDown() override {
    // The base class must tear the scene down first, since the objects leave the list only when
    // their nodes are gone.
    FreshHost::TearDown();
    EXPECT_EQ(collisionListHead, nullptr) << "the scene's collision objects went with it";
  }
  // A collision object in the scene, so that the scene owns it.
  VerrandorCollision* MakeCollision(INode** nodeOut = nullptr) {
    auto* object = new VerrandorCollision();
    INode* node = GetCOREInterface()->CreateObjectNode(object);
    if (nodeOut) *nodeOut = node;
    return object;
  }
  // Walks the list from its head.
  static std::vector<VerrandorCollision*> List() {
    std::vector<VerrandorCollision*> objects;
    for (VerrandorCollision* o = collisionListHead; o != nullptr; o = o->nextCollision) {
      // Checks the back links during the forward walk: the head has no predecessor, and each later
      // object must point back to the one just visited.
      EXPECT_EQ(o->prevCollision, objects.empty() ? nullptr : objects.back());
      objects.push_back(o);
    }
    return objects;
  }
  // Room for `count` spheres, each pre-filled so that a written item can be told apart.
  struct Items {
    explicit Items(int count) {
      set.Allocate(count);
      // A sphere radius computed from a scale and a positive parameter cannot be -1, so this value
      // surviving proves that the item was not written.
      for (int i = 0; i < count; ++i) set.items[i]->radius = -1.0f;
    }
    CollisionItem& operator[](int i) { return *set.items[i]; }
    CollisionSet set;
  };
};

TEST_F(CollisionObjectTest, HostQueries) {
  VerrandorCollision* object = MakeCollision();
  MSTR name;
  object->GetClassName(name);
  EXPECT_EQ(Utf8String(name), "VerrandorCollision");
  EXPECT_STREQ(object->GetObjectName(), _M("VerrandorCollision"));
  object->InitNodeName(name);
  EXPECT_EQ(Utf8String(name), "VerrandorCollision_");
  EXPECT_EQ(object->SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(object->ClassID(), VERRANDOR_COLLISION_CLASS_ID);
  ASSERT_NE(object->pblock, nullptr);
  // A new object has displayRadius 1 although its radius parameter defaults to 25; the first
  // ObjectValidity call brings them together.
  EXPECT_EQ(object->displayRadius, 1.0f);
  EXPECT_EQ(object->NumRefs(), 1);
  EXPECT_EQ(object->NumSubs(), 1);
  // The index is ignored by these queries: even 1 and -1, outside the single reference, return the
  // block.
  for (int i : {0, 1, -1}) {
    EXPECT_EQ(object->GetReference(i), object->pblock) << i;
    EXPECT_EQ(object->SubAnim(i), object->pblock) << i;
    EXPECT_EQ(Utf8String(object->SubAnimName(i)), "VerrandorCollision") << i;
  }
  EXPECT_EQ(object->GetParamBlock(0), object->pblock);
  EXPECT_EQ(object->GetParamBlockByID(0), object->pblock);
  EXPECT_EQ(object->GetParamBlockByID(1), nullptr);
  EXPECT_EQ(object->CanConvertToType(VERRANDOR_COLLISION_CLASS_ID), 0);
  EXPECT_EQ(object->ConvertToType(0, VERRANDOR_COLLISION_CLASS_ID), nullptr);

  View view;
  // Starts as TRUE so that FALSE afterwards shows the call has written it. The mesh is a member of
  // the object, so a caller must not delete it.
  BOOL needDelete = TRUE;
  Mesh* mesh = object->GetRenderMesh(0, nullptr, view, needDelete);
  EXPECT_EQ(mesh, &object->renderMesh);
  EXPECT_FALSE(needDelete);
  EXPECT_EQ(mesh->getNumVerts(), 0);
  EXPECT_EQ(mesh->getNumFaces(), 0);
}

TEST_F(CollisionObjectTest, ClassDescriptorIsLibraryEntryOne) {
  ClassDesc* desc = LibClassDesc(1);
  ASSERT_EQ(desc, GetVerrandorCollisionDesc());
  EXPECT_EQ(LibClassDesc(1), desc) << "one descriptor for the process";
  EXPECT_TRUE(desc->IsPublic());
  EXPECT_STREQ(desc->ClassName(), _M("VXCollision"));
  EXPECT_STREQ(GetVerrandorCollisionDesc()->InternalName(), _M("VXCollision"));
  EXPECT_STREQ(desc->Category(), _M("Verrandor"));
  EXPECT_EQ(desc->SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(desc->ClassID(), VERRANDOR_COLLISION_CLASS_ID);
  EXPECT_EQ(GetVerrandorCollisionDesc()->GetParamBlockDescByID(0),
            GetVerrandorCollisionParamBlockDesc());

  // CreateInstance looks classes up by superclass and class ID, so the descriptor has to be
  // registered first.
  GetCOREInterface()->GetDllDir().ClassDir().AddClass(desc);
  auto* made = static_cast<Object*>(
      GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, VERRANDOR_COLLISION_CLASS_ID));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassID(), VERRANDOR_COLLISION_CLASS_ID);
  EXPECT_EQ(collisionListHead, made);
  // Giving the instance a node hands it to the scene, which then frees it at teardown.
  GetCOREInterface()->CreateObjectNode(made);
}

// Insertion happens at the head, and the deletions cover each position in the list: b from the
// middle, c from the head, a from the tail, and finally d as the sole entry. In between, d is
// added to check that the head is still usable after a removal.
TEST_F(CollisionObjectTest, ListHoldsLiveObjectsNewestFirst) {
  auto* a = new VerrandorCollision();
  auto* b = new VerrandorCollision();
  auto* c = new VerrandorCollision();
  EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{c, b, a}));
  b->DeleteThis();
  EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{c, a}));
  c->DeleteThis();
  EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{a}));
  auto* d = new VerrandorCollision();
  EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{d, a}));
  a->DeleteThis();
  EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{d}));
  d->DeleteThis();
  EXPECT_TRUE(List().empty());
}

TEST_F(CollisionObjectTest, DeletedNodesTakeTheirSpheresAndObjectsWithThem) {
  INode* first = nullptr;
  VerrandorCollision* shared = MakeCollision(&first);
  INode* second = GetCOREInterface()->CreateObjectNode(shared);
  INode* alone = nullptr;
  VerrandorCollision* other = MakeCollision(&alone);
  EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{other, shared}));
  // Spheres are counted per node, not per object: two for shared and one for other.
  EXPECT_EQ(CountCollisionSpheres(), 3);
  {
    // Room for two: the newest object's one sphere fits, the two of the next would not.
    Items items(3);
    // An object's spheres go in together or not at all. With room for 2, other takes one slot;
    // shared needs two more, 1 + 2 = 3, so it is left out and the second slot stays untouched.
    EXPECT_EQ(AddCollisionObjectSpheres(items.set.items, 2, 0), 1);
    EXPECT_EQ(items[1].radius, -1.0f) << "nothing written past what fits";
    EXPECT_EQ(AddCollisionObjectSpheres(items.set.items, 0, 0), 0);
    EXPECT_EQ(AddCollisionObjectSpheres(items.set.items, 3, 0), 3);
  }

  GetCOREInterface()->DeleteNode(first);
  // The shared object survives the loss of its first node because the second one still references
  // it, and it now contributes a single sphere.
  EXPECT_EQ(CountCollisionSpheres(), 2);
  GetCOREInterface()->DeleteNode(alone);
  EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{shared})) << "its last node is gone";
  EXPECT_EQ(CountCollisionSpheres(), 1);
  Items items(1);
  EXPECT_EQ(AddCollisionObjectSpheres(items.set.items, items.set.itemCount, 0), 1);
  GetCOREInterface()->DeleteNode(second);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(CountCollisionSpheres(), 0);
  EXPECT_EQ(AddCollisionObjectSpheres(items.set.items, items.set.itemCount, 0), 0);
}

// The radius is scaled by sqrt((|X|^2 + |Y|^2) / 2), taken from the X and Y axes of the node
// transform. Scale (2, 2, 7) gives sqrt((4 + 4) / 2) = 2, hence 3 * 2 = 6, and the rotation leaves
// the axis lengths alone. Scale (1, 7, 1) gives sqrt(25) = 5, hence 15.
TEST_F(CollisionObjectTest, OneSpherePerInstancingNodeSizedByItsScale) {
  Interface* core = GetCOREInterface();
  INode* first = nullptr;
  VerrandorCollision* object = MakeCollision(&first);
  object->pblock->SetValue(kCollisionObjectRadius, 0, 3.0f);
  object->pblock->SetValue(kCollisionObjectPenetration, 0, 0.25f);
  const struct {
    Matrix3 tm;
    Point3 centre;
    float radius;
  } nodes[] = {
      {TransMatrix(Point3(1, 2, 3)), {1, 2, 3}, 3.0f},
      {ScaleMatrix(Point3(2, 2, 7)) * RotateZMatrix(0.7f) * TransMatrix(Point3(10, 20, 30)),
       {10, 20, 30},
       6.0f},                                            // Z scale does not enter
      {ScaleMatrix(Point3(1, 7, 1)), {0, 0, 0}, 15.0f},  // sqrt((1 + 49) / 2) * 3
  };
  first->SetNodeTM(0, nodes[0].tm);
  // Spheres are expected in the order the nodes were created, so item i can be compared with row i
  // of the table.
  for (int i = 1; i < 3; ++i) core->CreateObjectNode(object)->SetNodeTM(0, nodes[i].tm);
  Holder undoRecord(object);  // a dependent that is no node adds nothing

  ASSERT_EQ(CountCollisionSpheres(), 3);
  // One item more than needed; the spare one reveals a write past the third sphere.
  Items items(4);
  ASSERT_EQ(object->AddSpheres(items.set.items, 0), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR((items[i].centre - nodes[i].centre).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR(items[i].radius, nodes[i].radius, 1e-4f);
    EXPECT_EQ(items[i].penetration, 0.25f);
    EXPECT_EQ(items[i].generates, 1);
    EXPECT_EQ(items[i].removedFlag, nullptr) << "a collision sphere is never removed";
  }
  EXPECT_EQ(items[3].radius, -1.0f) << "nothing written past the spheres";
}

TEST_F(CollisionObjectTest, ObjectWithoutNodeAddsNothing) {
  auto* object = new VerrandorCollision();
  {
    // This reference alone keeps the object alive, since no node exists. The inner block ends its
    // lifetime before the list is checked again, and the object is deleted with it.
    Holder undoRecord(object);
    EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{object}));
    // Being in the list is not enough to produce a sphere; a node is needed as well.
    EXPECT_EQ(CountCollisionSpheres(), 0);
    Items items(1);
    EXPECT_EQ(object->AddSpheres(items.set.items, 0), 0);
    EXPECT_EQ(AddCollisionObjectSpheres(items.set.items, items.set.itemCount, 0), 0);
    EXPECT_EQ(items[0].radius, -1.0f);
  }
  EXPECT_TRUE(List().empty()) << "released with its last reference";
}

TEST_F(CollisionObjectTest, SpheresFollowAnAnimatedRadiusWhileTheCirclesKeepFrameZero) {
  INode* node = nullptr;
  VerrandorCollision* object = MakeCollision(&node);
  const TimeValue later = 10 * GetTicksPerFrame();
  AnimateOn();
  // Set while animating, this value belongs to the later time and leaves frame 0 at the default of
  // 25.
  object->pblock->SetValue(kCollisionObjectRadius, later, 50.0f);
  AnimateOff();

  // The validity is a single instant, so a result obtained for one time is not reused for another.
  EXPECT_EQ(object->ObjectValidity(later), Interval(later, later));
  // Even when asked about the later time, ObjectValidity takes the display radius from frame 0:
  // 25, not 50.
  EXPECT_EQ(object->displayRadius, 25.0f);
  Items items(1);
  ASSERT_EQ(object->AddSpheres(items.set.items, later), 1);
  EXPECT_FLOAT_EQ(items[0].radius, 50.0f);
  ASSERT_EQ(object->AddSpheres(items.set.items, 0), 1);
  EXPECT_FLOAT_EQ(items[0].radius, 25.0f);
}

TEST_F(CollisionObjectTest, SpheresTakeThePenetrationOfTheirTime) {
  VerrandorCollision* object = MakeCollision();
  const TimeValue later = 10 * GetTicksPerFrame();
  // Set before animation is switched on, so 0.2 remains the value at time 0 once 0.6 is keyed
  // later.
  object->pblock->SetValue(kCollisionObjectPenetration, 0, 0.2f);
  AnimateOn();
  object->pblock->SetValue(kCollisionObjectPenetration, later, 0.6f);
  AnimateOff();

  Items items(1);
  ASSERT_EQ(AddCollisionObjectSpheres(items.set.items, 1, later), 1);
  EXPECT_FLOAT_EQ(items[0].penetration, 0.6f);
  ASSERT_EQ(AddCollisionObjectSpheres(items.set.items, 1, 0), 1);
  EXPECT_FLOAT_EQ(items[0].penetration, 0.2f);
}

// Boxes extend 1.1 times displayRadius from the centre along each axis. They take the node's
// position but neither its scale nor its rotation: with radius 10 the half size is 11, so around x
// = 100 the world box runs from 89 to 111, and around z = -50 from -61 to -39.
TEST_F(CollisionObjectTest, BoxesKeepTheRadiusWhateverTheNodeScale) {
  INode* node = nullptr;
  VerrandorCollision* object = MakeCollision(&node);
  node->SetNodeTM(
      0, ScaleMatrix(Point3(2, 2, 2)) * RotateZMatrix(0.5f) * TransMatrix(Point3(100, 0, -50)));
  Box3 box;
  object->GetDeformBBox(0, box);
  EXPECT_EQ(box.Max(), Point3(1.1f, 1.1f, 1.1f))
      << "displayRadius 1 until the first validity check";

  object->pblock->SetValue(kCollisionObjectRadius, 0, 10.0f);
  // Setting the parameter does not by itself change the boxes in this test; this call copies the
  // new radius into displayRadius.
  object->ObjectValidity(0);
  object->GetWorldBoundBox(0, node, nullptr, box);
  EXPECT_EQ(box.Min(), Point3(89, -11, -61));
  EXPECT_EQ(box.Max(), Point3(111, 11, -39));
  object->GetLocalBoundBox(0, node, nullptr, box);
  EXPECT_EQ(box.Min(), Point3(-11, -11, -11));
  EXPECT_EQ(box.Max(), Point3(11, 11, 11));
  object->GetDeformBBox(0, box);
  EXPECT_EQ(box.Min(), Point3(-11, -11, -11));
  EXPECT_EQ(box.Max(), Point3(11, 11, 11));
  Matrix3 move = TransMatrix(Point3(1, 2, 3));
  // An optional matrix is applied to the box, so the corner (11, 11, 11) moves by (1, 2, 3) to
  // (12, 13, 14).
  object->GetDeformBBox(0, box, &move);
  EXPECT_EQ(box.Max(), Point3(12, 13, 14));
}

// The radius is the distance between the first point and the cursor, with one pixel equal to one
// unit in this view: an offset of (3, -4) gives 5 and (30, 40) gives 50. Releasing on the first
// point would give 0, below the allowed range, and the expected result is the default of 25
// instead.
TEST_F(CollisionObjectTest, CreationPlacesTheCentreAndDragsTheRadius) {
  const struct {
    const char* name;
    IPoint2 release;
    float radius;
  } cases[] = {
      {"click-click at one point", {0, 0}, 25.0f},
      {"drag 3, -4", {3, -4}, 5.0f},
      {"drag 30, 40", {30, 40}, 50.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VerrandorCollision* object = MakeCollision();
    CreateMouseCallBack* callback = object->GetCreateMouseCallBack();
    ViewExp& view = GetCOREInterface()->GetActiveViewExp();
    Matrix3 tm;
    const IPoint2 press(10, 20), release(10 + c.release.x, 20 + c.release.y);
    EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 0, 0, press, tm), CREATE_CONTINUE);
    // The first point shrinks the sphere to the lower limit of the radius range, so the drag grows
    // it from almost nothing.
    EXPECT_FLOAT_EQ(object->pblock->GetFloat(kCollisionObjectRadius), 0.0001f);
    // Read after the first point, because that call writes the position into tm; the later calls
    // must leave it alone.
    const Point3 centre = tm.GetTrans();
    IPoint2 snapped;
    EXPECT_EQ(centre, view.SnapPoint(press, snapped));
    EXPECT_EQ(callback->proc(&view, MOUSE_MOVE, 1, 0, release, tm), CREATE_CONTINUE);
    EXPECT_FLOAT_EQ(object->pblock->GetFloat(kCollisionObjectRadius), c.radius);
    // The second point ends creation and keeps the radius that the move has already set.
    EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 1, 0, release, tm), CREATE_STOP);
    EXPECT_FLOAT_EQ(object->pblock->GetFloat(kCollisionObjectRadius), c.radius);
    EXPECT_EQ(tm.GetTrans(), centre) << "the node stays at the first point";
  }
}

TEST_F(CollisionObjectTest, CreationPreviewsSnapsAndCanBeAbandoned) {
  VerrandorCollision* object = MakeCollision();
  CreateMouseCallBack* callback = object->GetCreateMouseCallBack();
  ViewExp& view = GetCOREInterface()->GetActiveViewExp();
  Matrix3 tm;
  // The count is taken first and compared as a difference, since the view may have shown previews
  // before.
  const int previews = view.SnapPreviewCount();
  EXPECT_EQ(callback->proc(&view, MOUSE_FREEMOVE, 0, 0, IPoint2(5, 6), tm), CREATE_CONTINUE);
  EXPECT_EQ(view.SnapPreviewCount(), previews + 1);
  EXPECT_EQ(view.LastSnapPreview(), IPoint2(5, 6));
  // Only points 0 and 1 have a role in creation. Point 2 is sent without them, so the radius must
  // still be its default.
  EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 2, 0, IPoint2(5, 6), tm), CREATE_CONTINUE);
  EXPECT_FLOAT_EQ(object->pblock->GetFloat(kCollisionObjectRadius), 25.0f)
      << "a third point changes nothing";
  EXPECT_EQ(callback->proc(&view, MOUSE_ABORT, 1, 0, IPoint2(5, 6), tm), CREATE_ABORT);
}

// With the rollout open, a change to one parameter must invalidate that parameter once, while
// creation by mouse refreshes the whole map. The map exists only between BeginEditParams and
// EndEditParams.
TEST_F(CollisionObjectTest, OpenRolloutFollowsTheParameters) {
  VerrandorCollision* object = MakeCollision();
  Interface* core = GetCOREInterface();
  object->BeginEditParams(core, 0, nullptr);
  IParamMap2* map = object->pblock->GetMap(0);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetDialogID(), 131);

  const int before = map->ParamInvalidations();
  object->pblock->SetValue(kCollisionObjectPenetration, 0, 0.5f);
  EXPECT_EQ(map->ParamInvalidations(), before + 1);
  // Starts at 0 so that the -1 below, reported for a parameter that is not a table, must come from
  // the call.
  int tabIndex = 0;
  EXPECT_EQ(map->LastInvalidatedID(&tabIndex), kCollisionObjectPenetration);
  EXPECT_EQ(tabIndex, -1);

  const int fullBefore = map->FullInvalidations();
  Matrix3 tm;
  CreateMouseCallBack* callback = object->GetCreateMouseCallBack();
  callback->proc(&core->GetActiveViewExp(), MOUSE_POINT, 0, 0, IPoint2(0, 0), tm);
  callback->proc(&core->GetActiveViewExp(), MOUSE_POINT, 1, 0, IPoint2(0, 7), tm);
  // Compared with greater-than because the number of refreshes during creation is not fixed, only
  // that there is at least one.
  EXPECT_GT(map->FullInvalidations(), fullBefore) << "creation refreshes the rollout";

  object->EndEditParams(core, 0, nullptr);
  EXPECT_EQ(object->pblock->GetMap(0), nullptr);
}

TEST_F(CollisionObjectTest, CloneCopiesTheParametersIntoItsOwnBlock) {
  VerrandorCollision* original = MakeCollision();
  original->pblock->SetValue(kCollisionObjectRadius, 0, 7.0f);
  original->pblock->SetValue(kCollisionObjectPenetration, 0, 0.3f);
  RemapDir remap;
  auto* copy = static_cast<VerrandorCollision*>(original->Clone(remap));
  ASSERT_NE(copy, nullptr);
  // The copy needs a node of its own, both to be owned by the scene and to contribute a sphere to
  // the count below.
  GetCOREInterface()->CreateObjectNode(copy);
  EXPECT_EQ(List(), (std::vector<VerrandorCollision*>{copy, original}));
  EXPECT_EQ(remap.FindMapping(original), copy);
  ASSERT_NE(copy->pblock, original->pblock);
  EXPECT_FLOAT_EQ(copy->pblock->GetFloat(kCollisionObjectRadius), 7.0f);
  EXPECT_FLOAT_EQ(copy->pblock->GetFloat(kCollisionObjectPenetration), 0.3f);
  // Changing the copy and then reading the original shows that the two blocks share no value.
  copy->pblock->SetValue(kCollisionObjectRadius, 0, 2.0f);
  EXPECT_FLOAT_EQ(original->pblock->GetFloat(kCollisionObjectRadius), 7.0f);

  EXPECT_EQ(CountCollisionSpheres(), 2);
  Items items(2);
  ASSERT_EQ(AddCollisionObjectSpheres(items.set.items, items.set.itemCount, 0), 2);
  // Spheres follow the list from its head, so the copy, made last, fills item 0 and the original
  // item 1.
  EXPECT_FLOAT_EQ(items[0].radius, 2.0f) << "the newest object comes first";
  EXPECT_FLOAT_EQ(items[1].radius, 7.0f);
}

}  // namespace
}  // namespace verrandor
