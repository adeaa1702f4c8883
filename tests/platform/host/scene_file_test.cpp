// Scene files: a round trip of a scene with a node hierarchy, shared objects, a material,
// and a plug-in-like object whose parameter block holds numbers, nodes and curve controls;
// and files that are truncated, corrupt, name a missing class or hold data an object refuses.
#include <gtest/gtest.h>

#include <limits>

#include "host/camera.h"
#include "host/hold.h"
#include "host/icurvctl.h"
#include "host/inode.h"
#include "host/mtl.h"
#include "host/primitive_objects.h"
#include "host/scene_file.h"
#include "host/scene_graph.h"
#include "host/shape_object.h"
#include "scene_test_doubles.h"
#include "support/fresh_host.h"

namespace {

using namespace scene_test;

// CreateInstance gives a void*, so the pointer is read as an Animatable first and then cast down
// one class at a time, which lets the compiler adjust it at each step. The casts check nothing: T
// has to fit the class that the two IDs create.
template <class T>
T* Make(SClass_ID superClassID, Class_ID classID) {
  return static_cast<T*>(static_cast<ReferenceTarget*>(
      static_cast<Animatable*>(GetCOREInterface()->CreateInstance(superClassID, classID))));
}

class SceneFileTest : public FreshHost {
 protected:
  // PostLoads is a static record that outlives a test, so it is cleared here, or runs counted in
  // one test would show up in the next. Register is called for every test because some of them
  // take the class out of the directory.
  void SetUp() override {
    FreshHost::SetUp();
    Register();
    PostLoads() = PostLoadRecord();
  }

  // The object may be null, which gives a node without one. Names must be unique within a test,
  // since the tests find their nodes again by name.
  INode* AddNode(const char* name, Object* object) {
    INode* node = core->CreateObjectNode(object);
    node->SetName(HostString(name).c_str());
    return node;
  }

  // The control has one curve whose point 0 lies at (1, y), so its value at x = 1 is y; the round
  // trip reads 0.5 back from the curve made with 0.5.
  ICurveCtl* MakeCurve(const char* title, float y) {
    auto* control = Make<ICurveCtl>(REF_TARGET_CLASS_ID, CURVE_CONTROL_CLASS_ID);
    control->SetYRange(-1.0f, 2.0f);
    control->SetNumCurves(1);
    control->SetTitle(HostString(title).c_str());
    control->GetControlCurve(0)->SetPoint(0, 1, CurvePoint{{1, y}, {}, {}, CURVE_POINT_CORNER | CURVE_POINT_END});
    return control;
  }

  // A scene of every kind of thing a scene file keeps.
  void BuildScene() {
    INode* ground = AddNode("Ground", Make<Object>(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID));
    ground->SetNodeTM(0, TransMatrix(Point3(0, 0, -1)));
    ground->GetObjectRef()->GetParamBlock(0)->SetValue(kPlaneWidthSegments, 0, 9);

    Object* rockObject = Make<Object>(GEOMOBJECT_CLASS_ID, kBoxObjectClassID);
    rockObject->GetParamBlock(0)->SetValue(kBoxHeight, 0, 3.0f);
    INode* rock = AddNode("Rock", rockObject);
    ground->AttachChild(rock, FALSE);
    // SetNodeTM takes a world transform, so the rock's place does not depend on the ground's. With
    // the offset below acting first, the object's origin ends up at (4, 5, 8): the turn about z
    // leaves (0, 0, 2) as it is, and (4, 5, 6) is added.
    rock->SetNodeTM(0, RotateZMatrix(0.5f) * TransMatrix(Point3(4, 5, 6)));
    rock->SetObjOffsetTM(TransMatrix(Point3(0, 0, 2)));
    rock->SetWireColor(0x00112233);
    rock->Hide(TRUE);
    auto* red = Make<Mtl>(MATERIAL_CLASS_ID, kStandardMtlClassID);
    red->SetName(_M("Red"));
    red->GetParamBlock(0)->SetValue(kStandardMtlDiffuse, 0, Color(1, 0, 0));
    rock->SetMtl(red);
    AddNode("RockInstance", rockObject);

    auto* pathObject = Make<SplineShape>(SHAPE_CLASS_ID, splineShapeClassID);
    Spline3D& spline = pathObject->shape.splines.emplace_back();
    for (const Point3& p : {Point3(0, 0, 0), Point3(10, 0, 0), Point3(10, 10, 0)}) spline.AddKnot(SplineKnot::Corner(p));
    spline.SetClosed(true);
    AddNode("Path", pathObject);

    auto* camera = Make<CameraObject>(CAMERA_CLASS_ID, kHostCameraClassID);
    camera->GetParamBlock(0)->SetValue(kCameraFarRange, 0, 250.0f);
    AddNode("Cam", camera);

    auto* scatter = new TestObject;
    scatter->ownData = 42;
    IParamBlock2* block = scatter->pblock;
    AnimateOn();
    // Set with animation on, so that times 0 and 100 each keep a value of their own. The post-load
    // callback compares Amount at time 0 with 2.5, so the two numbers must change together.
    block->SetValue(kAmount, 0, 2.5f);
    block->SetValue(kAmount, 100, 5.0f);
    AnimateOff();
    block->SetValue(kCount, 0, 7);
    block->SetValue(kEnabled, 0, 0);
    block->SetValue(kTint, 0, Color(0.1f, 0.2f, 0.3f));
    block->SetValue(kSurface, 0, ground);
    block->SetValue(kSources, 0, rock, 0);
    // Slot 1 of the three stays empty, so that a null between two filled entries is tried as well.
    block->SetValue(kSources, 0, core->GetINodeByName(_M("Path")), 2);
    block->SetValue(kCurves, 0, MakeCurve("Density Function", 1.0f), 0);
    block->SetValue(kCurves, 0, MakeCurve("Scale Function", 0.5f), 1);
    INode* scatterNode = AddNode("Scatter", scatter);

    // A 1 replaces the selection and a 0 adds to it. Scatter is selected before Rock, the reverse
    // of the order they were made in, so a selection restored in scene order would be noticed.
    core->SelectNode(scatterNode, 1);
    core->SelectNode(rock, 0);
    // Something to undo, which a load drops.
    theHold.Begin();
    block->SetValue(kCount, 0, 8);
    theHold.Accept(_M("Count"));
  }

  std::vector<uint8_t> Saved() {
    ISave isave;
    std::string error;
    EXPECT_TRUE(SaveScene(isave, error)) << error;
    return isave.Data();
  }

  // Loading the data fails and leaves the current scene as it was.
  void ExpectRefused(const std::vector<uint8_t>& data, const std::string& what) {
    // The state is noted before the load and compared after it. In a scene with no node named
    // Scatter both lookups give null, and the comparison still holds. The log is judged by its
    // growth, so earlier entries do not matter: it must gain one entry, whose text is the returned
    // error.
    SceneGraph* scene = &core->Scene();
    INode* scatter = core->GetINodeByName(_M("Scatter"));
    const int nodes = scene->NodeCount();
    const size_t logged = Log().size();
    std::string error;
    ASSERT_FALSE(LoadScene(data, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
    EXPECT_EQ(&core->Scene(), scene) << what;
    EXPECT_EQ(core->GetINodeByName(_M("Scatter")), scatter) << what;
    EXPECT_EQ(scene->NodeCount(), nodes) << what;
    ASSERT_EQ(Log().size(), logged + 1) << what;
    EXPECT_EQ(Log().back().title, "Scene File");
    EXPECT_EQ(Log().back().text, error);
  }

  Interface* core = GetCOREInterface();
};

TEST_F(SceneFileTest, ARoundTripKeepsNodesObjectsParametersReferencesAndSelection) {
  BuildScene();
  std::map<std::string, ULONG> handles;
  std::map<std::string, Matrix3> worlds;
  core->Scene().ForEachNode([&](INode* node) {
    handles[Utf8String(node->GetName())] = node->GetHandle();
    worlds[Utf8String(node->GetName())] = node->GetObjectTM(0);
  });
  const std::vector<uint8_t> data = Saved();
  std::string error;
  ASSERT_TRUE(LoadScene(data, error)) << error;

  ASSERT_EQ(core->Scene().NodeCount(), 6);
  for (const auto& [name, handle] : handles) {
    INode* node = core->GetINodeByName(HostString(name).c_str());
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(node->GetHandle(), handle) << name;
    EXPECT_EQ(node->GetObjectTM(0), worlds[name]) << name;
  }
  INode* ground = core->GetINodeByName(_M("Ground"));
  INode* rock = core->GetINodeByName(_M("Rock"));
  EXPECT_EQ(rock->GetParentNode(), ground);
  EXPECT_EQ(ground->GetParentNode(), core->GetRootNode());
  EXPECT_EQ(core->GetRootNode()->GetChildNode(0), ground);  // siblings keep their order
  EXPECT_EQ(rock->GetObjOffsetTM(), TransMatrix(Point3(0, 0, 2)));
  EXPECT_TRUE(rock->IsHidden());
  EXPECT_FALSE(ground->IsHidden());
  EXPECT_EQ(rock->GetWireColor(), 0x00112233u);
  ASSERT_NE(rock->GetMtl(), nullptr);
  EXPECT_EQ(Utf8String(rock->GetMtl()->GetName()), "Red");
  EXPECT_EQ(rock->GetMtl()->GetDiffuse(), Color(1, 0, 0));

  // Objects are recreated by class, and an object two nodes share is loaded once.
  EXPECT_EQ(ground->GetObjectRef()->GetParamBlock(0)->GetInt(kPlaneWidthSegments), 9);
  EXPECT_EQ(rock->GetObjectRef()->GetParamBlock(0)->GetFloat(kBoxHeight), 3.0f);
  EXPECT_EQ(core->GetINodeByName(_M("RockInstance"))->GetObjectRef(), rock->GetObjectRef());
  auto* path = dynamic_cast<SplineShape*>(core->GetINodeByName(_M("Path"))->GetObjectRef());
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->shape.splines.size(), 1u);
  EXPECT_TRUE(path->shape.splines[0].Closed());
  EXPECT_EQ(path->shape.splines[0].GetKnot(2).p, Point3(10, 10, 0));
  auto* camera = dynamic_cast<CameraObject*>(core->GetINodeByName(_M("Cam"))->GetObjectRef());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetEnvRange(0, ENV_FAR_RANGE), 250.0f);

  auto* scatter = dynamic_cast<TestObject*>(core->GetINodeByName(_M("Scatter"))->GetObjectRef());
  ASSERT_NE(scatter, nullptr);
  EXPECT_EQ(scatter->ownData, 42);
  IParamBlock2* block = scatter->pblock;
  EXPECT_EQ(block->GetFloat(kAmount, 0), 2.5f);
  EXPECT_EQ(block->GetFloat(kAmount, 100), 5.0f);
  // 8 is the value set in the accepted undo step, not the 7 before it. The class defaults are 5
  // for Count and 1 for Enabled, so neither result can come from a block that was merely
  // constructed.
  EXPECT_EQ(block->GetInt(kCount), 8);
  EXPECT_EQ(block->GetInt(kEnabled), 0);
  EXPECT_EQ(block->GetColor(kTint), Color(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(block->GetINode(kSurface), ground);
  EXPECT_EQ(block->GetINode(kSources, 0, 0), rock);
  EXPECT_EQ(block->GetINode(kSources, 0, 1), nullptr);
  EXPECT_EQ(block->GetINode(kSources, 0, 2), core->GetINodeByName(_M("Path")));
  auto* density = dynamic_cast<ICurveCtl*>(block->GetReferenceTarget(kCurves, 0, 0));
  auto* scale = dynamic_cast<ICurveCtl*>(block->GetReferenceTarget(kCurves, 0, 1));
  ASSERT_TRUE(density && scale);
  EXPECT_STREQ(density->GetTitle(), _M("Density Function"));
  EXPECT_EQ(density->GetYRange(), Point2(-1, 2));
  EXPECT_FLOAT_EQ(scale->GetControlCurve(0)->GetValue(0, 1.0f), 0.5f);

  // The post-load callback ran once, after the block was in place; undo steps are gone.
  EXPECT_EQ(PostLoads().runs, 1);
  EXPECT_TRUE(PostLoads().sawLoadedBlock);
  EXPECT_EQ(theHold.UndoCount(), 0);
  ASSERT_EQ(core->GetSelNodeCount(), 2);
  EXPECT_EQ(core->GetSelNode(0), core->GetINodeByName(_M("Scatter")));
  EXPECT_EQ(core->GetSelNode(1), rock);
}

TEST_F(SceneFileTest, ASceneFileOnDiskLoadsAndAMissingOneIsAnError) {
  BuildScene();
  const std::string path = (root / "scene.vrs").string();
  std::string error;
  ASSERT_TRUE(SaveSceneFile(path, error)) << error;
  core->ResetScene();
  ASSERT_TRUE(LoadSceneFile(path, error)) << error;
  EXPECT_EQ(core->Scene().NodeCount(), 6);

  EXPECT_FALSE(LoadSceneFile((root / "missing.vrs").string(), error));
  EXPECT_NE(error.find("missing.vrs"), std::string::npos) << error;
  EXPECT_EQ(core->Scene().NodeCount(), 6);
}

TEST_F(SceneFileTest, ATruncatedFileLoadsNothing) {
  BuildScene();
  const std::vector<uint8_t> data = Saved();
  // Every length short of the whole is tried, starting with an empty file. A cut can also fall
  // between two chunks, where everything before it is intact, so the loader has to notice that the
  // end is absent.
  for (size_t length = 0; length < data.size(); ++length)
    ExpectRefused(std::vector<uint8_t>(data.begin(), data.begin() + static_cast<long>(length)),
                  "cut at " + std::to_string(length));
  EXPECT_EQ(PostLoads().runs, 0);
}

TEST_F(SceneFileTest, EveryCorruptByteIsFoundAndLoadsNothing) {
  BuildScene();
  const std::vector<uint8_t> data = Saved();
  // Past the magic, every byte lies in a chunk whose checksum covers it, or in a checksum.
  for (size_t at = 0; at < data.size(); ++at) {
    std::vector<uint8_t> corrupt = data;
    // XOR with a value other than zero changes any byte, for example 0x00 to 0xA5 and 0xFF to
    // 0x5A. Each pass starts from a new copy, so one byte is wrong at a time. There is one load
    // per byte, so a larger BuildScene slows this test.
    corrupt[at] ^= 0xA5;
    ExpectRefused(corrupt, "byte " + std::to_string(at));
  }
  EXPECT_EQ(PostLoads().runs, 0);
}

TEST_F(SceneFileTest, NodesNestedDeeperThanTheLimitLoadNothing) {
  INode* parent = AddNode("N0", nullptr);
  // N0 is level 1 and each pass adds a level, so the loop ends with kMaxNodeDepth nodes, the
  // deepest named after kMaxNodeDepth - 1. With a limit of 1000 these are N0 to N999, and they
  // must still load.
  for (int depth = 2; depth <= kMaxNodeDepth; ++depth) {
    INode* child = AddNode(("N" + std::to_string(depth - 1)).c_str(), nullptr);
    parent->AttachChild(child, FALSE);
    parent = child;
  }
  std::string error;
  ASSERT_TRUE(LoadScene(Saved(), error)) << error;
  EXPECT_EQ(core->Scene().NodeCount(), kMaxNodeDepth);

  // The deepest node is looked up again because parent points into the scene from before the load.
  // Its new child is one level too many: the save is expected to succeed and the load to refuse.
  core->GetINodeByName(HostString("N" + std::to_string(kMaxNodeDepth - 1)).c_str())->AttachChild(AddNode("Deeper", nullptr), FALSE);
  ExpectRefused(Saved(), "too deep");
  EXPECT_NE(Log().back().text.find("nodes nest deeper than 1000 levels"), std::string::npos) << Log().back().text;
}

TEST_F(SceneFileTest, AClassTheHostDoesNotHaveLoadsNothingAndIsNamed) {
  BuildScene();
  const std::vector<uint8_t> data = Saved();
  Unregister();
  ExpectRefused(data, "unknown class");
  EXPECT_NE(Log().back().text.find("0x7e57c1a5"), std::string::npos) << Log().back().text;
  EXPECT_NE(Log().back().text.find("does not have"), std::string::npos) << Log().back().text;
}

TEST_F(SceneFileTest, DataAnObjectRefusesLoadsNothingAndDropsItsCallbackUnrun) {
  BuildScene();
  // failLoad makes Save write -1 in place of 42. Load registers its callback before it reads that
  // value and returns IO_ERROR, so one callback exists that must be deleted without running, which
  // its destructor counts in deletedUnrun.
  dynamic_cast<TestObject*>(core->GetINodeByName(_M("Scatter"))->GetObjectRef())->failLoad = true;
  const std::vector<uint8_t> data = Saved();
  ExpectRefused(data, "refused data");
  EXPECT_NE(Log().back().text.find("TestObject"), std::string::npos) << Log().back().text;
  EXPECT_EQ(PostLoads().runs, 0);
  EXPECT_EQ(PostLoads().deletedUnrun, 1);
}

TEST_F(SceneFileTest, AnObjectOfAClassOutsideTheDirectoryCannotBeSaved) {
  BuildScene();
  // The class goes before the save here, so the save itself has to fail and name it.
  Unregister();
  ISave isave;
  std::string error;
  EXPECT_FALSE(SaveScene(isave, error));
  EXPECT_NE(error.find("TestObject"), std::string::npos) << error;
  EXPECT_EQ(Log().back().title, "Scene File");
}

// What the loader refuses is never written: a node whose transform, composed through its
// parents or with its object offset, is not finite makes the save fail, naming the node.
TEST_F(SceneFileTest, ANodeWhoseTransformIsNotFiniteCannotBeSaved) {
  // Finite by itself, but the product of two has 1e40 on its diagonal, beyond the float maximum of
  // about 3.4e38, and so becomes infinite.
  const Matrix3 large = ScaleMatrix(Point3(1e20f, 1e20f, 1e20f));
  const struct {
    const char* name;
    Matrix3 parent, local, offset;
  } cases[] = {
      {"its own transform", Matrix3(), TransMatrix(Point3(std::numeric_limits<float>::infinity(), 0, 0)), Matrix3()},
      {"through its parent's", large, large, Matrix3()},
      {"with its object offset", Matrix3(), large, large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->ResetScene();
    INode* parent = AddNode("Parent", nullptr);
    parent->SetNodeTM(0, c.parent);
    INode* node = AddNode("Far", Make<Object>(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
    parent->AttachChild(node, FALSE);
    // SetLocalTM sets the transform relative to the parent, so in the second case the overflow
    // arises only when the two are composed. The parent's own transform is finite in each case,
    // which is why the error names Far.
    node->SetLocalTM(c.local);
    node->SetObjOffsetTM(c.offset);
    ISave isave;
    std::string error;
    ASSERT_FALSE(SaveScene(isave, error));
    EXPECT_EQ(error, "cannot save node 'Far': its transform is not finite");
    EXPECT_EQ(Log().back().title, "Scene File");

    // With the identity in both, the save goes through even where the parent keeps its scale of
    // 1e20: large values are allowed as long as they stay finite.
    node->SetLocalTM(Matrix3());
    node->SetObjOffsetTM(Matrix3());
    ISave finite;
    EXPECT_TRUE(SaveScene(finite, error)) << error;
  }
}

TEST_F(SceneFileTest, DataThatIsNoSceneFileIsRefused) {
  BuildScene();
  ExpectRefused({}, "empty");
  // The eight opening bytes alone are not enough; a header chunk has to follow them.
  ExpectRefused({'V', 'R', 'S', 'C', 'E', 'N', 'E', '1'}, "no header chunk");
  ExpectRefused(std::vector<uint8_t>(100, 0x41), "letters");
}

}  // namespace
