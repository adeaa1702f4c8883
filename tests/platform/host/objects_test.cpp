// The host's objects: evaluation, conversion to triangle objects (and who deletes the copy),
// bounding boxes, render meshes, the spline shape, the camera and the standard material.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>

#include "host/camera.h"
#include "host/inode.h"
#include "host/iparamb2.h"
#include "host/mesh_primitives.h"
#include "host/mtl.h"
#include "host/primitive_objects.h"
#include "host/shape_object.h"
#include "host/triobj.h"
#include "support/fresh_host.h"

namespace {

class ObjectsTest : public FreshHost {
 protected:
  Interface* core = GetCOREInterface();
  // The cast is not checked at run time, so T has to match the class that classID creates. Without
  // an explicit T the result stays a plain Object.
  template <class T = Object>
  T* Make(SClass_ID superClassID, Class_ID classID) {
    return static_cast<T*>(static_cast<Object*>(core->CreateInstance(superClassID, classID)));
  }
};

// Deletes a converted copy when it is not the object itself, as every caller must.
int ConvertedFaceCount(Object* object) {
  auto* tri = static_cast<TriObject*>(object->ConvertToType(0, triObjectClassID));
  // The value -1 sets a refused conversion apart from a conversion to a mesh without faces, which
  // gives 0.
  if (!tri) return -1;
  // The count is read before the copy is deleted, as the mesh belongs to the copy.
  const int faces = tri->GetMesh().getNumFaces();
  if (tri != object) tri->DeleteThis();
  return faces;
}

TEST_F(ObjectsTest, PrimitivesConvertToANewTriangleObjectThatTheCallerDeletes) {
  struct Case {
    Class_ID classID;
    int faces;  // with the default parameters
  };
  // The plane has 4 by 4 quads, 32 triangles. The sphere has 32 segments in 16 rows; the two rows
  // at the poles have one triangle per segment where the others have two, so 1024 - 64 = 960 faces
  // remain.
  const Case cases[] = {
      {kPlaneObjectClassID, 2 * 4 * 4},
      {kBoxObjectClassID, 12},
      {kSphereObjectClassID, 32 * 16 * 2 - 2 * 32},
      {kConeObjectClassID, 24 + 24},  // a pointed cone: one triangle per side, and the bottom cap
  };
  for (const Case& c : cases) {
    Object* object = Make(GEOMOBJECT_CLASS_ID, c.classID);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->CanConvertToType(triObjectClassID));
    EXPECT_TRUE(object->CanConvertToType(c.classID));
    EXPECT_FALSE(object->CanConvertToType(splineShapeClassID));
    EXPECT_EQ(object->ConvertToType(0, splineShapeClassID), nullptr);
    // Asking for the object's own class returns the object itself, so comparing pointers is how a
    // caller learns whether there is a copy to delete.
    EXPECT_EQ(object->ConvertToType(0, c.classID), object);
    Object* copy = object->ConvertToType(0, triObjectClassID);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, object);
    EXPECT_EQ(copy->ClassID(), triObjectClassID);
    copy->DeleteThis();
    EXPECT_EQ(ConvertedFaceCount(object), c.faces) << c.classID.PartB();
    // No node holds the object, so the test has to delete it.
    object->DeleteThis();
  }
}

TEST_F(ObjectsTest, ATriangleObjectIsItsOwnConversionAndRenderMesh) {
  TriObject* tri = CreateNewTriObject();
  BuildBoxMesh(tri->GetMesh(), 2, 2, 2);
  EXPECT_EQ(tri->ConvertToType(0, triObjectClassID), tri);
  EXPECT_EQ(ConvertedFaceCount(tri), 12);  // not deleted: it was the object itself
  View view;
  // Starting from TRUE shows that the call itself writes FALSE. Acting on a stale TRUE would
  // delete a mesh that lives inside the triangle object.
  BOOL needDelete = TRUE;
  EXPECT_EQ(tri->GetRenderMesh(0, nullptr, view, needDelete), &tri->GetMesh());
  EXPECT_FALSE(needDelete);

  Object* box = Make(GEOMOBJECT_CLASS_ID, kBoxObjectClassID);
  // A box has no stored triangle object to lend, so the caller receives a mesh of its own and
  // frees it with delete, whereas objects go through DeleteThis.
  Mesh* mesh = static_cast<GeomObject*>(box)->GetRenderMesh(0, nullptr, view, needDelete);
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(needDelete);
  EXPECT_EQ(mesh->getNumFaces(), 12);
  delete mesh;
  box->DeleteThis();
  tri->DeleteThis();
}

TEST_F(ObjectsTest, AParameterChangeRebuildsTheMeshAndNarrowsTheValidity) {
  Object* box = Make(GEOMOBJECT_CLASS_ID, kBoxObjectClassID);
  IParamBlock2* block = box->GetParamBlock(0);
  Box3 bounds;
  box->GetDeformBBox(0, bounds);
  EXPECT_FLOAT_EQ(bounds.Max().z, 10.0f);
  block->SetValue(kBoxHeight, 0, 4.0f);
  // The bounds were already asked for once, so a mesh kept from the first call would still report
  // 10 here.
  box->GetDeformBBox(0, bounds);
  EXPECT_FLOAT_EQ(bounds.Max().z, 4.0f);
  EXPECT_EQ(box->ObjectValidity(0), FOREVER);

  AnimateOn();
  // With animation on, the value is set as a key at time 100 while time 0 keeps 4.
  block->SetValue(kBoxHeight, 100, 8.0f);
  AnimateOff();
  // Between the keys the height differs from one time to the next, so the result holds for that
  // single time only.
  EXPECT_EQ(box->ObjectValidity(50), Interval(50, 50));
  box->GetDeformBBox(50, bounds);
  // Time 50 is midway between 4 and 8, which gives 6; after the last key the height stays at 8.
  EXPECT_FLOAT_EQ(bounds.Max().z, 6.0f);
  box->GetDeformBBox(200, bounds);
  EXPECT_FLOAT_EQ(bounds.Max().z, 8.0f);
  box->DeleteThis();
}

TEST_F(ObjectsTest, BoundingBoxesAreInObjectAndWorldSpace) {
  INode* node = core->CreateObjectNode(Make(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
  // The node moves by 100 in x and the object offset by 1 in z. The local box ignores both, the
  // world box includes both: x from -5 + 100 = 95 and z from 0 + 1 = 1.
  node->SetNodeTM(0, TransMatrix(Point3(100, 0, 0)));
  node->SetObjOffsetTM(TransMatrix(Point3(0, 0, 1)));
  Box3 local, world, deformed;
  Object* box = node->GetObjectRef();
  box->GetLocalBoundBox(0, node, nullptr, local);
  box->GetWorldBoundBox(0, node, nullptr, world);
  EXPECT_EQ(local.Min(), Point3(-5, -5, 0));
  EXPECT_EQ(local.Max(), Point3(5, 5, 10));
  EXPECT_EQ(world.Min(), Point3(95, -5, 1));
  EXPECT_EQ(world.Max(), Point3(105, 5, 11));
  Matrix3 scale = ScaleMatrix(Point3(2, 2, 2));
  // The optional matrix is applied to the box: the corner (5, 5, 10) doubles to (10, 10, 20).
  box->GetDeformBBox(0, deformed, &scale);
  EXPECT_EQ(deformed.Max(), Point3(10, 10, 20));
}

TEST_F(ObjectsTest, TheObjMeshReadsItsFileOnceAndLogsOneErrorForABadFile) {
  Object* object = Make(GEOMOBJECT_CLASS_ID, kObjMeshObjectClassID);
  IParamBlock2* block = object->GetParamBlock(0);
  EXPECT_EQ(ConvertedFaceCount(object), 0);  // no file named yet: no error

  block->SetValue(kObjMeshFileName, 0, HostString((root / "missing.obj").string()).c_str());
  // Counted after the name is set and before the first conversion. Two conversions may add only
  // one entry, so the failed read has to be remembered and not repeated.
  const size_t entries = Log().size();
  EXPECT_EQ(ConvertedFaceCount(object), 0);
  EXPECT_EQ(ConvertedFaceCount(object), 0);
  EXPECT_EQ(Log().size(), entries + 1);
  EXPECT_EQ(Log().back().type, SYSLOG_ERROR);

  const auto path = root / "quad.obj";
  std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
  // A new file name must make the object read again, in spite of the failure remembered for the
  // old one.
  block->SetValue(kObjMeshFileName, 0, HostString(path.string()).c_str());
  EXPECT_EQ(ConvertedFaceCount(object), 2);
  object->DeleteThis();
}

TEST_F(ObjectsTest, TheSplineShapeMakesPolylinesAndIsNoMesh) {
  auto* spline = Make<SplineShape>(SHAPE_CLASS_ID, splineShapeClassID);
  ASSERT_NE(spline, nullptr);
  Spline3D& line = spline->shape.splines.emplace_back();
  line.AddKnot(SplineKnot::Corner(Point3(0, 0, 0)));
  line.AddKnot(SplineKnot::Corner(Point3(10, 0, 0)));
  line.AddKnot(SplineKnot::Corner(Point3(10, 10, 0)));
  // Closing adds the segment from the last knot back to the first, so three corner knots give
  // three straight segments.
  line.SetClosed(true);
  EXPECT_EQ(spline->SuperClassID(), SHAPE_CLASS_ID);
  EXPECT_TRUE(spline->CanConvertToType(splineShapeClassID));
  EXPECT_FALSE(spline->CanConvertToType(triObjectClassID));
  EXPECT_EQ(spline->ConvertToType(0, splineShapeClassID), spline);

  PolyShape shape;
  spline->MakePolyShape(0, shape, PSHAPE_BUILTIN_STEPS, FALSE);
  ASSERT_EQ(shape.NumLines(), 1);
  EXPECT_TRUE(shape[0].IsClosed());
  EXPECT_EQ(shape[0].Segments(), 3);
  Box3 bounds;
  spline->GetDeformBBox(0, bounds);
  EXPECT_EQ(bounds.Max(), Point3(10, 10, 0));
  View view;
  // The null mesh comes with FALSE, so a caller that obeys the flag has nothing to delete.
  BOOL needDelete = TRUE;
  EXPECT_EQ(spline->GetRenderMesh(0, nullptr, view, needDelete), nullptr);
  EXPECT_FALSE(needDelete);
  spline->DeleteThis();
}

TEST_F(ObjectsTest, TheCameraFillsAStateOnlyWhenItsSizeIsLargeEnough) {
  auto* camera = Make<CameraObject>(CAMERA_CLASS_ID, kHostCameraClassID);
  ASSERT_NE(camera, nullptr);
  struct Case {
    DWORD size;
    RefResult result;
  };
  // The caller states the size of its structure in size, and the camera must refuse to write into
  // one that is too small. One byte short fails and the exact size succeeds.
  for (const Case& c : {Case{0, REF_FAIL}, Case{sizeof(CameraState) - 1, REF_FAIL},
                        Case{sizeof(CameraState), REF_SUCCEED}, Case{40, REF_SUCCEED}}) {
    CameraState state;
    state.size = c.size;
    Interval valid = FOREVER;
    EXPECT_EQ(camera->EvalCameraState(0, valid, &state), c.result) << c.size;
    // A refused call must leave the state untouched, so the angle stays 0. A successful one gives
    // the default angle in radians, pi / 4 or 45 degrees.
    EXPECT_FLOAT_EQ(state.fov, c.result == REF_SUCCEED ? std::numbers::pi_v<float> / 4 : 0.0f);
  }
  IParamBlock2* block = camera->GetParamBlock(0);
  block->SetValue(kCameraOrthographic, 0, 1);
  block->SetValue(kCameraTargetDistance, 0, 50.0f);
  block->SetValue(kCameraNearRange, 0, 5.0f);
  block->SetValue(kCameraFarRange, 0, 500.0f);
  CameraState state;
  // The size must be set before the call, otherwise the camera refuses to fill the state.
  state.size = sizeof state;
  Interval valid = FOREVER;
  ASSERT_EQ(camera->EvalCameraState(0, valid, &state), REF_SUCCEED);
  EXPECT_TRUE(state.isOrtho);
  EXPECT_FLOAT_EQ(state.tdist, 50.0f);
  EXPECT_FLOAT_EQ(state.nearRange, 5.0f);
  EXPECT_FLOAT_EQ(state.farRange, 500.0f);
  // The single getters must agree with the filled state, since both report the same parameters.
  EXPECT_EQ(camera->IsOrtho(), 1);
  EXPECT_FLOAT_EQ(camera->GetEnvRange(0, ENV_NEAR_RANGE), 5.0f);
  EXPECT_FLOAT_EQ(camera->GetEnvRange(0, ENV_FAR_RANGE), 500.0f);
  EXPECT_FLOAT_EQ(camera->GetTDist(0), 50.0f);
  EXPECT_FLOAT_EQ(camera->GetFOV(0), std::numbers::pi_v<float> / 4);
  EXPECT_FALSE(camera->CanConvertToType(triObjectClassID));
  camera->DeleteThis();
}

TEST_F(ObjectsTest, TheStandardMaterialGivesItsDiffuseColourAndNodesHoldIt) {
  auto* material = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
      static_cast<Animatable*>(core->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetDiffuse(), Color(0.5f, 0.5f, 0.5f));
  material->GetParamBlock(0)->SetValue(kStandardMtlDiffuse, 0, Color(1, 0, 0));
  EXPECT_EQ(material->GetDiffuse(0, FALSE), Color(1, 0, 0));
  INode* node = core->CreateObjectNode(Make(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
  node->SetMtl(material);
  EXPECT_EQ(node->GetMtl(), material);
  // One node uses the material, so exactly one dependent is expected; assigning it must not
  // register the node twice.
  EXPECT_EQ(material->NumDependents(), 1);
}

}  // namespace
