/*
 * Puts scatter objects into a fresh host and checks what construction picks up from the selection,
 * how dragging sizes the icon, and how parameter changes show up in curves, boxes, animation
 * settings and log warnings. Many checks write the parameter block, run the method under test and
 * read the result back. Some results come from values the object caches, so ObjectValidity or
 * ReadAnimSettings has to be called between the write and the check. The scene owns an object once
 * it has a node, which leaves the tests little to delete themselves.
 */
#include "scatter/verrandor.h"

#include <gtest/gtest.h>

#include "engine/verrandor_params.h"
#include "host/hold.h"
#include "host/icurvctl.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/primitive_objects.h"
#include "host/shape_object.h"
#include "plugin/class_ids.h"
#include "scatter/find_node.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor_class_desc.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

class VerrandorTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
  }
  INode* MakeNode(SClass_ID superClass, Class_ID classId) {
    auto* object = static_cast<Object*>(GetCOREInterface()->CreateInstance(superClass, classId));
    EXPECT_NE(object, nullptr);
    return GetCOREInterface()->CreateObjectNode(object);
  }
  INode* MakePlane() { return MakeNode(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID); }
  INode* MakeSpline() { return MakeNode(SHAPE_CLASS_ID, splineShapeClassID); }
  // A scatter object in the scene, so that the scene owns it.
  Verrandor* MakeScatter(INode** nodeOut = nullptr) {
    auto* object = new Verrandor();
    INode* node = GetCOREInterface()->CreateObjectNode(object);
    if (nodeOut) *nodeOut = node;
    return object;
  }
};

TEST_F(VerrandorTest, HostQueries) {
  Verrandor* scatter = MakeScatter();
  MSTR name;
  scatter->GetClassName(name);
  EXPECT_EQ(Utf8String(name), "Verrandor");
  scatter->InitNodeName(name);
  EXPECT_EQ(Utf8String(name), "Verrandor_");
  EXPECT_EQ(scatter->SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(scatter->ClassID(), VERRANDOR_CLASS_ID);
  EXPECT_EQ(scatter->NumRefs(), 1);
  EXPECT_EQ(scatter->GetReference(0), scatter->pblock);
  EXPECT_EQ(scatter->SubAnim(0), scatter->pblock);
  EXPECT_EQ(Utf8String(scatter->SubAnimName(0)), "Base Param");
  EXPECT_EQ(scatter->GetParamBlockByID(0), scatter->pblock);
  EXPECT_EQ(scatter->GetParamBlockByID(1), nullptr);
  EXPECT_EQ(scatter->CanConvertToType(Class_ID(9, 0)), 0);
  EXPECT_EQ(scatter->pblock->GetInt(kUIVersion), 2);
  EXPECT_EQ(objectListHead, scatter);
}

// Covers three kinds of selection: a plane becomes the surface, a spline becomes the spline rule,
// and another scatter object hands over both of its targets. With nothing selected both stay
// empty.
TEST_F(VerrandorTest, TakesItsTargetFromTheFirstSelectedNode) {
  INode* plane = MakePlane();
  INode* spline = MakeSpline();
  Interface* core = GetCOREInterface();

  core->SelectNode(plane);
  INode* firstNode = nullptr;
  Verrandor* onSurface = MakeScatter(&firstNode);
  EXPECT_EQ(onSurface->pblock->GetINode(kNodeMesh), plane);
  EXPECT_EQ(onSurface->pblock->GetINode(kSplineRule), nullptr);

  core->SelectNode(spline);
  Verrandor* onSpline = MakeScatter();
  EXPECT_EQ(onSpline->pblock->GetINode(kNodeMesh), nullptr);
  EXPECT_EQ(onSpline->pblock->GetINode(kSplineRule), spline);

  onSurface->pblock->SetValue(kSplineRule, 0, spline);
  core->SelectNode(firstNode);
  Verrandor* copied = MakeScatter();
  EXPECT_EQ(copied->pblock->GetINode(kNodeMesh), plane);
  EXPECT_EQ(copied->pblock->GetINode(kSplineRule), spline);

  core->ClearNodeSelection();
  Verrandor* empty = MakeScatter();
  EXPECT_EQ(empty->pblock->GetINode(kNodeMesh), nullptr);
  EXPECT_EQ(empty->pblock->GetINode(kSplineRule), nullptr);
}

// The size is the distance between press and release: a release (30, 40) away gives 50. A release
// at the very point of the press falls back to 10 instead of leaving an icon of no size.
TEST_F(VerrandorTest, CreationSizesTheIcon) {
  const struct {
    IPoint2 release;
    float size;
  } cases[] = {{{0, 0}, 10.0f}, {{3, -4}, 5.0f}, {{30, 40}, 50.0f}};
  for (const auto& c : cases) {
    Verrandor* scatter = MakeScatter();
    CreateMouseCallBack* callback = scatter->GetCreateMouseCallBack();
    ViewExp& view = GetCOREInterface()->GetActiveViewExp();
    Matrix3 tm;
    EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 0, 0, IPoint2(10, 20), tm), CREATE_CONTINUE);
    EXPECT_FLOAT_EQ(scatter->pblock->GetFloat(kDummySize), 0.0001f);
    const Point3 first = tm.GetTrans();
    EXPECT_EQ(callback->proc(&view, MOUSE_MOVE, 1, 0, IPoint2(10 + c.release.x, 20 + c.release.y), tm),
              CREATE_CONTINUE);
    EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 1, 0, IPoint2(10 + c.release.x, 20 + c.release.y), tm),
              CREATE_STOP);
    EXPECT_FLOAT_EQ(scatter->pblock->GetFloat(kDummySize), c.size);
    EXPECT_EQ(tm.GetTrans(), first) << "the node stays at the first point";
    EXPECT_EQ(callback->proc(&view, MOUSE_ABORT, 1, 0, IPoint2(0, 0), tm), -1) << "CREATE_ABORT";
  }
}

// The value set last wins and pulls the other along: near 1500 brings far to 1500, and far 200
// then brings near down to 200. Far 900 lies above that, so near does not move.
TEST_F(VerrandorTest, NearAndFarRangesStayOrdered) {
  Verrandor* scatter = MakeScatter();
  IParamBlock2* pblock = scatter->pblock;
  pblock->SetValue(kCameraNearRange, 0, 1500.0f);
  EXPECT_FLOAT_EQ(pblock->GetFloat(kCameraFarRange), 1500.0f);
  pblock->SetValue(kCameraFarRange, 0, 200.0f);
  EXPECT_FLOAT_EQ(pblock->GetFloat(kCameraNearRange), 200.0f);
  pblock->SetValue(kCameraFarRange, 0, 900.0f);
  EXPECT_FLOAT_EQ(pblock->GetFloat(kCameraNearRange), 200.0f) << "an ordered pair is left alone";
}

// 0 switches off, 1 switches on, 2 flips the state, and other numbers leave it as it is. The steps
// share one object, so their order matters; 5 is tried in either state to show that it changes
// nothing.
TEST_F(VerrandorTest, SetOnModes) {
  Verrandor* scatter = MakeScatter();
  const struct {
    int mode;
    bool on;
  } steps[] = {{0, false}, {1, true}, {2, false}, {2, true}, {5, true}, {-1, true}, {0, false}, {5, false}};
  for (const auto& step : steps) {
    scatter->SetOn(step.mode);
    EXPECT_EQ(scatter->IsOn(), step.on) << "mode " << step.mode;
  }
}

TEST_F(VerrandorTest, DefaultCurves) {
  Verrandor* scatter = MakeScatter();
  auto control = [&](ParamID id, int entry) {
    return static_cast<ICurveCtl*>(scatter->pblock->GetReferenceTarget(id, 0, entry));
  };
  ICurveCtl* density = control(kBorderFunc, kBorderDensity);
  ASSERT_NE(density, nullptr);
  EXPECT_STREQ(density->GetTitle(), _M("Density Function"));
  EXPECT_EQ(density->GetYRange(), Point2(-1, 2));
  EXPECT_EQ(density->GetResourceMaker(), scatter);
  ICurve* step = density->GetControlCurve(0);
  ASSERT_EQ(step->GetNumPts(), 4);
  EXPECT_EQ(step->GetPoint(0, 0).flags, 0x102);
  EXPECT_EQ(step->GetPoint(0, 1).flags, 0x2);
  for (ParamID id : {kBorderFunc, kCameraDensityFunc})
    for (int entry = 0; entry < (id == kBorderFunc ? kBorderFuncCount : kCameraFuncCount); ++entry)
      EXPECT_EQ(control(id, entry)->GetControlCurve(0)->GetLookupTableSize(), 1) << id << " " << entry;
  EXPECT_FLOAT_EQ(step->GetValue(0, 0.25f), 0.0f);
  EXPECT_FLOAT_EQ(step->GetValue(0, 0.5f), 1.0f) << "the step at the middle takes the later point";
  EXPECT_STREQ(control(kBorderFunc, kBorderRotate)->GetTitle(), _M("Rotate Function"));
  EXPECT_FLOAT_EQ(control(kBorderFunc, kBorderRotate)->GetControlCurve(0)->GetValue(0, 0.0f), -90.0f);
  EXPECT_FLOAT_EQ(control(kCameraDensityFunc, kCameraScale)->GetControlCurve(0)->GetValue(0, 0.25f), 0.75f);

  // Emptying entry 0 rebuilds it at the next validity check; the user's other curves stay.
  ICurveCtl* userScale = control(kBorderFunc, kBorderScale);
  // One point marks this control as edited. The pointer comparison at the end would fail if the
  // rebuild replaced the whole table instead of its empty entry.
  userScale->GetControlCurve(0)->SetNumPts(1);
  scatter->pblock->SetValue(kBorderFunc, 0, nullptr, kBorderDensity);
  // The rebuild happens inside this query, so without the call entry 0 would still be null below.
  scatter->ObjectValidity(0);
  ASSERT_NE(control(kBorderFunc, kBorderDensity), nullptr);
  EXPECT_EQ(control(kBorderFunc, kBorderDensity)->GetControlCurve(0)->GetNumPts(), 4);
  EXPECT_EQ(control(kBorderFunc, kBorderScale), userScale);
}

// Below version 2 the type also held the preview mode: 0 meant no preview, and a higher number n
// becomes preview always with type n - 1, as 3 becomes 2. Version 0 also has its surface parameter
// sorted out: a spline moves to kSplineRule, and a node without an object is dropped. Version 1
// keeps its node there, and version 2 is left untouched.
TEST_F(VerrandorTest, MigratesOlderSettingsAfterLoading) {
  INode* plane = MakePlane();
  INode* spline = MakeSpline();
  INode* empty = GetCOREInterface()->CreateObjectNode(nullptr);
  const struct {
    int uiVersion, previewType;
    INode* surface;
    int previewMode, expectedType;
    INode* expectedSurface;
    INode* expectedSpline;
  } cases[] = {
      {0, 2, nullptr, kPreviewAlways, 1, nullptr, nullptr},
      {0, 0, nullptr, kPreviewNever, 0, nullptr, nullptr},
      {1, 3, plane, kPreviewAlways, 2, plane, nullptr},
      {0, 1, plane, kPreviewAlways, 0, plane, nullptr},
      {0, 1, spline, kPreviewAlways, 0, nullptr, spline},
      {1, 1, spline, kPreviewAlways, 0, spline, nullptr},  // only the first layout kept splines there
      {0, 1, empty, kPreviewAlways, 0, nullptr, nullptr},  // a node without an object is no surface
      {2, 3, spline, kPreviewWhenSelected, 3, spline, nullptr},  // current settings stay as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "UI_Version " << c.uiVersion << " PreviewType " << c.previewType);
    Verrandor* scatter = MakeScatter();
    IParamBlock2* pblock = scatter->pblock;
    pblock->SetValue(kUIVersion, 0, c.uiVersion);
    pblock->SetValue(kPreviewType, 0, c.previewType);
    // None of the older cases expects this mode, so a migration that forgets to write the mode
    // shows up as a failure.
    pblock->SetValue(kPreviewMode, 0, kPreviewWhenSelected);
    pblock->SetValue(kNodeMesh, 0, c.surface);
    // Cleared first, so a spline found here afterwards was put there by the migration.
    pblock->SetValue(kSplineRule, 0, static_cast<INode*>(nullptr));
    scatter->MigrateLoadedSettings();
    EXPECT_EQ(pblock->GetInt(kPreviewMode), c.previewMode);
    EXPECT_EQ(pblock->GetInt(kPreviewType), c.expectedType);
    EXPECT_EQ(pblock->GetINode(kNodeMesh), c.expectedSurface);
    EXPECT_EQ(pblock->GetINode(kSplineRule), c.expectedSpline);
    EXPECT_EQ(pblock->GetInt(kUIVersion), 2);
  }
}

// A clone needs its own parameter block and its own curve controls, or editing a curve in one
// object would change the other. The surface is a scene node that both merely point to.
TEST_F(VerrandorTest, CloneIsIndependent) {
  INode* plane = MakePlane();
  Verrandor* original = MakeScatter();
  original->pblock->SetValue(kCount, 0, 77);
  original->pblock->SetValue(kNodeMesh, 0, plane);
  RemapDir remap;
  auto* copy = static_cast<Verrandor*>(original->Clone(remap));
  GetCOREInterface()->CreateObjectNode(copy);
  ASSERT_NE(copy->pblock, original->pblock);
  EXPECT_EQ(copy->pblock->GetInt(kCount), 77);
  EXPECT_EQ(copy->pblock->GetINode(kNodeMesh), plane) << "scene nodes are shared";
  EXPECT_NE(copy->pblock->GetReferenceTarget(kBorderFunc, 0, 0),
            original->pblock->GetReferenceTarget(kBorderFunc, 0, 0));
  copy->pblock->SetValue(kCount, 0, 5);
  EXPECT_EQ(original->pblock->GetInt(kCount), 77);
}

// EditingInterface() takes no object, so its state is shared between scatter objects. Building or
// cloning one while another is being edited must not clear it; the matching EndEditParams does
// that.
TEST_F(VerrandorTest, ConstructionLeavesTheEditingInterfaceAlone) {
  Verrandor* edited = MakeScatter();
  Interface* core = GetCOREInterface();
  edited->BeginEditParams(core, 0, nullptr);
  EXPECT_EQ(EditingInterface(), core);
  MakeScatter();
  RemapDir remap;
  GetCOREInterface()->CreateObjectNode(static_cast<Object*>(edited->Clone(remap)));
  EXPECT_EQ(EditingInterface(), core);
  edited->EndEditParams(core, 0, nullptr);
  EXPECT_EQ(EditingInterface(), nullptr);
}

// The change between Begin and Accept forms one undo step. 12345 is the seed a new object starts
// with, so Undo has to bring that back and Redo has to return to 42.
TEST_F(VerrandorTest, ParameterEditsUndoAndRedo) {
  Verrandor* scatter = MakeScatter();
  theHold.Begin();
  scatter->pblock->SetValue(kSeed, 0, 42);
  theHold.Accept(_M("Parameter Change"));
  EXPECT_EQ(scatter->pblock->GetInt(kSeed), 42);
  theHold.Undo();
  EXPECT_EQ(scatter->pblock->GetInt(kSeed), 12345);
  theHold.Redo();
  EXPECT_EQ(scatter->pblock->GetInt(kSeed), 42);
}

TEST_F(VerrandorTest, BoundingBoxesFollowTheIconAndThePreview) {
  INode* node = nullptr;
  Verrandor* scatter = MakeScatter(&node);
  // At x = 100 node space and world space differ, so a box given in the wrong space cannot pass:
  // the icon's -11 to 11 becomes 89 to 111.
  node->SetNodeTM(0, TransMatrix(Point3(100, 0, 0)));
  scatter->ObjectValidity(0);  // caches DummySize 10 and the on switch
  Box3 box;
  scatter->GetDeformBBox(0, box);
  EXPECT_EQ(box.Min(), Point3(-11, -11, -11));
  scatter->GetWorldBoundBox(0, node, nullptr, box);
  EXPECT_EQ(box.Min(), Point3(89, -11, -11));
  EXPECT_EQ(box.Max(), Point3(111, 11, 11));

  // The preview box is in world space and is joined with the icon's. Along x, 0 to 200 contains 89
  // to 111; along y the icon's 11 exceeds the preview's 5. The local query takes the node's 100
  // off again, which gives -100 to 100.
  scatter->previewBox = Box3(Point3(0, 0, 0), Point3(200, 5, 1));
  scatter->GetWorldBoundBox(0, node, nullptr, box);
  EXPECT_EQ(box.Min(), Point3(0, -11, -11));
  EXPECT_EQ(box.Max(), Point3(200, 11, 11));
  scatter->GetLocalBoundBox(0, node, nullptr, box);
  EXPECT_EQ(box.Min(), Point3(-100, -11, -11)) << "the preview seen from the node";
  EXPECT_EQ(box.Max(), Point3(100, 11, 11));

  scatter->SetOn(0);
  // Refreshes the cached switch that the box queries use; SetOn alone would not yet take the
  // preview out.
  scatter->ObjectValidity(0);
  scatter->GetWorldBoundBox(0, node, nullptr, box);
  EXPECT_EQ(box.Max(), Point3(111, 11, 11)) << "an object that is off shows no preview";
}

TEST_F(VerrandorTest, AnimationSettingsFromTheParameters) {
  Verrandor* scatter = MakeScatter();
  IParamBlock2* pblock = scatter->pblock;
  pblock->SetValue(kAnimationSamples, 0, 8);
  pblock->SetValue(kAnimationSpeed, 0, 2.5f);
  scatter->ReadAnimSettings();
  EXPECT_EQ(scatter->animSettings.samples, 8);
  EXPECT_EQ(scatter->animSettings.offsetTo, 16000);
  EXPECT_EQ(scatter->animSettings.type, kAnimationPingPong);
  EXPECT_FLOAT_EQ(scatter->animSettings.speed, 2.5f);
  // The start now equals the default end of 16000. Without a range between them there is nothing
  // to spread samples over, so the 8 stored ones come down to one.
  pblock->SetValue(kAnimationOffsetFrom, 0, 16000);
  scatter->ReadAnimSettings();
  EXPECT_EQ(scatter->animSettings.samples, 1) << "no offset range: one sample";
  // Opens the range again; otherwise the one-sample rule would hide the clamping tested next.
  pblock->SetValue(kAnimationOffsetFrom, 0, 0);
  pblock->SetValue(kAnimationSamples, 0, 100000);
  scatter->ReadAnimSettings();
  EXPECT_EQ(scatter->animSettings.samples, 100) << "a stored count outside its range is used clamped";
}

TEST_F(VerrandorTest, FindNodeOfObjectSearchesDepthFirst) {
  INode* parent = MakePlane();
  INode* child = nullptr;
  Verrandor* scatter = MakeScatter(&child);
  parent->AttachChild(child);
  INode* root = GetCOREInterface()->GetRootNode();
  EXPECT_EQ(FindNodeOfObject(scatter, root), child);
  EXPECT_EQ(FindNodeOfObject(parent->GetObjectRef(), root), parent);
  EXPECT_EQ(FindNodeOfObject(scatter, child), child);
  // Has no node, so the search must come back empty, and the test itself has to delete the object.
  Verrandor* loose = new Verrandor();
  EXPECT_EQ(FindNodeOfObject(loose, root), nullptr);
  EXPECT_EQ(FindNodeOfObject(nullptr, root), nullptr);
  loose->DeleteThis();
}

// A pattern that cannot be built (its channel has no texture coordinates) leaves the object
// without instances at every computation, but its warning is written once per change of the
// object's parameters; the validity query builds no pattern and writes nothing.
TEST_F(VerrandorTest, ThePatternWarnsOncePerChangeAndNotFromTheValidityQuery) {
  Verrandor* scatter = MakeScatter();
  IParamBlock2* pblock = scatter->pblock;
  pblock->SetValue(kNodeMesh, 0, MakePlane());
  pblock->SetValue(kScatterObjectsNodeList, 0, MakeNode(GEOMOBJECT_CLASS_ID, kBoxObjectClassID), 0);
  pblock->SetValue(kUsePattern, 0, 1);
  pblock->SetValue(kPatternChannel, 0, 7);
  auto warnings = [] {
    int n = 0;
    for (const LogRecord& entry : GetCOREInterface()->Log()->Entries()) n += entry.type == SYSLOG_WARN;
    return n;
  };
  // Throws the instances away after counting them, so that the next call has to compute them from
  // nothing again.
  auto render = [&] {
    const int n = ComputeRenderInstances(*scatter, 0);
    scatter->renderInstances.reset();
    scatter->renderInstanceCount = 0;
    return n;
  };
  GetCOREInterface()->Log()->Clear();
  scatter->ObjectValidity(0);
  EXPECT_EQ(warnings(), 0) << "the validity query builds no pattern";
  EXPECT_EQ(render(), 0);
  EXPECT_EQ(render(), 0);
  scatter->ObjectValidity(0);
  EXPECT_EQ(warnings(), 1) << "said once";
  // The count has nothing to do with the pattern, yet changing it allows the warning again: the
  // rule is one warning per change of the parameters, not per change of the pattern.
  pblock->SetValue(kCount, 0, 500);
  EXPECT_EQ(render(), 0);
  EXPECT_EQ(warnings(), 2) << "said again after a change";
  // Changing the channel would allow another warning too, but this time the pattern can be built,
  // so the total stays at 2.
  pblock->SetValue(kPatternChannel, 0, 1);
  EXPECT_GT(render(), 0) << "the plane's channel 1 has texture coordinates";
  EXPECT_EQ(warnings(), 2);
}

}  // namespace
}  // namespace verrandor
