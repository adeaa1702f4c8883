// The connector's class descriptor and its hidden object: answers, boxes, the empty render
// mesh, the render-object part, the creation callback and the string table.
#include <gtest/gtest.h>

#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/graphics_window.h"
#include "host/mouse_callback.h"
#include "host/viewexp.h"
#include "lumivane.h"
#include "lumivane_class_desc.h"
#include "lumivane_ids.h"
#include "lumivane_strings.h"

namespace {

using namespace lumivane;

// Exercises the connector's object as the host would, without rendering: through its class
// descriptor, as a bare object, on a node and in a viewport. The fixtures reset the simulated host
// around each test, and objects come from the descriptor's Create. An object that is put on a node
// is left to the host, while one that is not must be deleted by its test. The first fixture also
// sets a module handle, which the string table needs; the second places a node at a known pixel
// for drawing and picking.
class LumivaneObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_testing::ResetHost();
    // The strings need a handle that is not null; the fixture's own address serves as one.
    SetModuleHandle(reinterpret_cast<HINSTANCE>(this));
  }
  void TearDown() override {
    host_testing::ResetHost();
    // Cleared so that the handle does not outlive the fixture it points to.
    SetModuleHandle(nullptr);
  }
  // The pointer is taken as an Object first and then cast down. Lumivane also has a VRenderObject
  // part, so the steps of the cast matter.
  Lumivane* Create() { return static_cast<Lumivane*>(static_cast<Object*>(GetLumivaneClassDesc()->Create(FALSE))); }
};

TEST_F(LumivaneObjectTest, ClassDescriptorOfAHiddenGeometryClass) {
  LumivaneClassDesc* desc = GetLumivaneClassDesc();
  EXPECT_EQ(desc->IsPublic(), 0);
  EXPECT_EQ(desc->OkToCreate(GetCOREInterface()), FALSE);
  EXPECT_STREQ(desc->ClassName(), _M("VerrandorVRay"));
  EXPECT_EQ(desc->SuperClassID(), 0x10u);
  // Spelled out here, so a changed constant fails the test; the check of LUMIVANE_CLASS_ID below
  // ties the constant to the same value.
  EXPECT_EQ(desc->ClassID(), Class_ID(0x23e15c7d, 0x1bd561f9));
  EXPECT_STREQ(desc->Category(), _M("Verrandor"));
  EXPECT_EQ(desc->HInstance(), ModuleHandle());
  Object* object = static_cast<Object*>(desc->Create(FALSE));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ClassID(), LUMIVANE_CLASS_ID);
  object->DeleteThis();
}

TEST_F(LumivaneObjectTest, StringsNeedTheModuleHandle) {
  SetModuleHandle(nullptr);
  EXPECT_EQ(GetString(IDS_CLASS_NAME), nullptr);
  EXPECT_EQ(GetLumivaneClassDesc()->InternalName(), nullptr);
}

TEST_F(LumivaneObjectTest, AnObjectThatConvertsToNothingAndShowsNoMesh) {
  Lumivane* object = Create();
  MSTR name;
  object->InitNodeName(name);
  EXPECT_EQ(name, _M("LumivaneConnector_"));
  EXPECT_EQ(object->Eval(0).obj, object);
  EXPECT_EQ(object->ObjectValidity(0), FOREVER);
  EXPECT_EQ(object->CanConvertToType(Class_ID(9, 0)), 0);
  EXPECT_EQ(object->ConvertToType(0, Class_ID(9, 0)), nullptr);
  EXPECT_EQ(object->NumRefs(), 0);

  View view;
  // Starts as TRUE so that the FALSE below proves that GetRenderMesh writes it.
  BOOL needDelete = TRUE;
  Mesh* mesh = object->GetRenderMesh(0, nullptr, view, needDelete);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(needDelete, FALSE);
  EXPECT_EQ(mesh->getNumFaces(), 0);
  // A second call gives the same mesh, which is why the caller is told not to delete it.
  EXPECT_EQ(object->GetRenderMesh(0, nullptr, view, needDelete), mesh);

  // The answer must be the address of the VRenderObject part, which can differ from that of the
  // object itself.
  EXPECT_EQ(object->GetInterface(VRENDER_OBJECT_INTERFACE_ID), static_cast<VRenderObject*>(object));
  EXPECT_EQ(object->GetInterface(0x1234), nullptr);
  RemapDir remap;
  auto* clone = static_cast<Lumivane*>(object->Clone(remap));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->ClassID(), LUMIVANE_CLASS_ID);
  clone->DeleteThis();
  object->DeleteThis();
}

TEST_F(LumivaneObjectTest, BothBoxesAreTheWorldCubeAroundThePivot) {
  INode* node = GetCOREInterface()->CreateObjectNode(Create());
  Object* object = node->GetObjectRef();
  // The origin alone could not tell a box that follows the node from one that does not.
  for (const Point3& at : {Point3(), Point3(10, -4, 2)}) {
    node->SetNodeTM(0, TransMatrix(at));
    Box3 world, local, deform;
    object->GetWorldBoundBox(0, node, nullptr, world);
    // The local box follows the node as well: at (10, -4, 2) both boxes start at (8.9, -5.1, 0.9).
    // The deform box has no node and stays around the origin.
    object->GetLocalBoundBox(0, node, nullptr, local);
    object->GetDeformBBox(0, deform);
    EXPECT_EQ(world.Min(), at - Point3(1.1f, 1.1f, 1.1f));
    EXPECT_EQ(world.Max(), at + Point3(1.1f, 1.1f, 1.1f));
    EXPECT_EQ(local.Min(), world.Min());
    EXPECT_EQ(local.Max(), world.Max());
    EXPECT_EQ(deform.Min(), Point3(-1.1f, -1.1f, -1.1f));
    EXPECT_EQ(deform.Max(), Point3(1.1f, 1.1f, 1.1f));
  }
}

TEST_F(LumivaneObjectTest, OneClickPlacesTheObjectAndMovesBeforeItDragIt) {
  Lumivane* object = Create();
  CreateMouseCallBack* callback = object->GetCreateMouseCallBack();
  ASSERT_NE(callback, nullptr);
  ViewExp view;
  // A rotation to begin with, so that the checks can tell setting the translation from replacing
  // the whole matrix.
  Matrix3 mat = RotateZMatrix(0.5f);
  const Matrix3 rotation = mat;
  EXPECT_EQ(callback->proc(&view, MOUSE_ABORT, 0, 0, IPoint2(3, 4), mat), CREATE_ABORT);

  // A move before the click drags the object along; the rotation stays.
  EXPECT_EQ(callback->proc(&view, MOUSE_MOVE, 1, 0, IPoint2(3, 4), mat), CREATE_CONTINUE);
  // Pixel rows count downwards and y upwards, so pixel (3, 4) becomes (3, -4, 0).
  EXPECT_EQ(mat.GetTrans(), Point3(3, -4, 0));
  EXPECT_EQ(mat.GetRow(0), rotation.GetRow(0));
  // Other points change nothing.
  EXPECT_EQ(callback->proc(&view, MOUSE_MOVE, 2, 0, IPoint2(9, 9), mat), CREATE_CONTINUE);
  EXPECT_EQ(mat.GetTrans(), Point3(3, -4, 0));
  // The click ends creation at once.
  EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 0, 0, IPoint2(7, 1), mat), CREATE_STOP);
  // The click sets the position once more, from its own pixel, before creation stops.
  EXPECT_EQ(mat.GetTrans(), Point3(7, -1, 0));
  object->DeleteThis();
}

}  // namespace

namespace {

using namespace lumivane;

class LumivaneIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_testing::ResetHost();
    node = GetCOREInterface()->CreateObjectNode(static_cast<Object*>(GetLumivaneClassDesc()->Create(FALSE)));
    node->SetNodeTM(0, TransMatrix(Point3(100, -50, 0)));  // at pixel (100, 50) of the top view
    // The colour is stored as 0x00BBGGRR: red 0x99, green 0x66, blue 0x33.
    node->SetWireColor(0x00336699);
    // Fetched after the reset, as the view belongs to the host.
    view = &GetCOREInterface()->GetActiveViewExp();
  }
  void TearDown() override { host_testing::ResetHost(); }
  INode* node = nullptr;
  ViewExp* view = nullptr;
};

TEST_F(LumivaneIconTest, TwoCrossedArrowsInTheWireColourOrWhiteWhenSelected) {
  GraphicsWindow* gw = view->getGW();
  // Must be on before Display, or there is nothing to inspect.
  gw->RecordPrimitives(true);
  EXPECT_EQ(node->GetObjectRef()->Display(0, node, view, 0), 0);
  ASSERT_EQ(gw->Recorded().size(), 2u);
  const DrawnPrimitive& xz = gw->Recorded()[0];
  const DrawnPrimitive& yz = gw->Recorded()[1];
  EXPECT_EQ(xz.kind, DrawnPrimitive::kPolyline);
  EXPECT_FALSE(xz.closed);
  EXPECT_EQ(xz.points, (std::vector<Point3>{{-1, 0, -1}, {-0.5f, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0},
                                            {0.5f, 0, 0}, {1, 0, -1}}));
  // The second arrow is the first one turned into the YZ plane: its tip (1, 0, 0) becomes (0, 1,
  // 0).
  EXPECT_EQ(yz.points[4], Point3(0, 1, 0));
  // The points are in object space; the node's position comes with the transform.
  EXPECT_EQ(xz.transform.GetTrans(), Point3(100, -50, 0));
  EXPECT_NEAR(xz.color.r, 0x99 / 255.0f, 1e-6f);
  EXPECT_NEAR(xz.color.b, 0x33 / 255.0f, 1e-6f);

  // Without this, entry 0 would still be the arrow drawn in the wire colour.
  gw->ClearRecorded();
  GetCOREInterface()->SelectNode(node);
  node->GetObjectRef()->Display(0, node, view, 0);
  EXPECT_EQ(gw->Recorded()[0].color, Color(1, 1, 1));
}

TEST_F(LumivaneIconTest, AClickOnTheIconHitsItAndLogsTheNode) {
  GraphicsWindow* gw = view->getGW();
  // Kept for comparison, since HitTest has to leave the window's limits as it found them.
  const DWORD limits = gw->getRndLimits();
  IPoint2 onIcon(101, 50), away(200, 200);
  Object* object = node->GetObjectRef();
  // The miss comes first, while the hit list is empty, so the one hit counted later is from the
  // second test.
  EXPECT_EQ(object->HitTest(0, node, HITTYPE_POINT, 0, 0, &away, view), FALSE);
  EXPECT_EQ(view->NumSubObjHits(), 0);
  EXPECT_EQ(object->HitTest(0, node, HITTYPE_POINT, 0, 0, &onIcon, view), TRUE);
  ASSERT_EQ(view->NumSubObjHits(), 1);
  EXPECT_EQ(view->GetClosestHit()->nodeRef, node);
  EXPECT_EQ(gw->getRndLimits(), limits);
  EXPECT_FALSE(gw->checkHitCode());
  // Sub-objects are never hit.
  EXPECT_EQ(object->HitTest(0, node, HITTYPE_POINT, 0, 0, &onIcon, view, nullptr), 0);
}

}  // namespace
