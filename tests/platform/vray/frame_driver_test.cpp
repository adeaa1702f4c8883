// The renderer's frame driver: which nodes get render instances, and the order of the calls
// on render objects and instances through a render of two frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/camera.h"
#include "host/host_testing.h"
#include "host/mstr.h"
#include "host/notify.h"
#include "vray/vrender_object.h"
#include "vray_scene_support.h"

namespace {

using namespace VUtils;

// Runs the renderer on small scenes and checks which nodes get render instances and in which order
// it calls them. Render objects and the instances they create append a line to this one shared
// list as they are called, so it keeps the order across all of them. The order test builds the
// expected list as text, with a start, a block per frame and an end, and compares it whole. The
// other tests read the renderer's instance and leaf counts instead.
std::vector<std::string> calls;

class RecordingInstance : public VRenderInstance {
 public:
  explicit RecordingInstance(std::string name) : name(std::move(name)) {}
  void renderBegin(TimeValue, VRayCore*) override { calls.push_back(name + " instance renderBegin"); }
  void renderEnd(VRayCore*) override { calls.push_back(name + " instance renderEnd"); }
  // Unlike the other overrides, this one also runs the base version, and it records the time so
  // that the frames can be told apart.
  void frameBegin(TimeValue t, VRayCore* vray) override {
    VRenderInstance::frameBegin(t, vray);
    calls.push_back(name + " frameBegin " + std::to_string(t));
  }
  void compileGeometry(VRayCore*) override { calls.push_back(name + " compileGeometry"); }
  void frameEnd(VRayCore*) override { calls.push_back(name + " frameEnd"); }
  std::string name;
};

// A scene object that renders itself: its render-object part records the calls.
class SelfRenderingObject : public GeomObject, public VRenderObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x7e57, 0x5e1f); }
  void* GetInterface(ULONG id) override {
    // The cast matters because of the two bases: it moves the pointer to the VRenderObject part,
    // which a plain this turned into void* would miss.
    return id == VRENDER_OBJECT_INTERFACE_ID ? static_cast<VRenderObject*>(this) : GeomObject::GetInterface(id);
  }
  int init(const ObjectState& os, INode* node, VRayCore* vray) override {
    // The later records use this name, so the node must be named before the renderer calls init.
    name = Utf8String(node->GetName());
    calls.push_back(name + " init");
    return VRenderObject::init(os, node, vray);
  }
  // The instance is allocated here and freed in deleteRenderInstance, so the renderer must hand it
  // back there. The recorded ID shows the numbering, 0 for the first node and 1 for the second.
  VRenderInstance* newRenderInstance(INode* node, VRayCore* vray, int renderID) override {
    calls.push_back(name + " newRenderInstance " + std::to_string(renderID));
    auto* instance = new RecordingInstance(name);
    instance->init(this, node, vray, renderID);
    return instance;
  }
  void deleteRenderInstance(VRenderInstance* ri) override {
    calls.push_back(name + " deleteRenderInstance");
    delete ri;
  }
  void renderBegin(TimeValue, VRayCore*) override { calls.push_back(name + " renderBegin"); }
  void renderEnd(VRayCore*) override { calls.push_back(name + " renderEnd"); }
  // The word "object" keeps this line apart from the instance's own frameBegin; frameEnd does the
  // same.
  void frameBegin(TimeValue, VRayCore*) override { calls.push_back(name + " object frameBegin"); }
  void frameEnd(VRayCore*) override { calls.push_back(name + " object frameEnd"); }
  std::string name;
};

class FrameDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_testing::ResetHost();
    GetCOREInterface()->Log()->SetEcho(false);
    // The list is global and outlives each test, so it has to be emptied here.
    calls.clear();
  }
  void TearDown() override { host_testing::ResetHost(); }
  INode* AddSelfRendering(const char* name) {
    INode* node = GetCOREInterface()->CreateObjectNode(new SelfRenderingObject);
    node->SetName(HostString(name).c_str());
    return node;
  }
  RenderSettings Small() {
    RenderSettings settings;
    settings.width = 8;
    settings.height = 8;
    settings.subdivs = 1;
    return settings;
  }
};

TEST_F(FrameDriverTest, CallsRenderObjectsAndInstancesInTheRenderersOrder) {
  AddSelfRendering("A");
  AddSelfRendering("B");
  // The post-render-frame notification comes after the renderer's frame ends.
  RegisterNotification([](void*, NotifyInfo*) { calls.push_back("post-render-frame"); }, nullptr,
                       NOTIFY_POST_RENDERFRAME);
  {
    // The inner block destroys the renderer before the comparison, so a call made during its
    // destruction would show up in the list too.
    VRayRenderer renderer(Small());
    renderer.renderBegin(0);
    RenderImage image;
    std::string error;
    for (TimeValue t : {0, 160}) {
      ASSERT_TRUE(renderer.renderFrame(t, image, error)) << error;
      BroadcastNotification(NOTIFY_POST_RENDERFRAME);
    }
    renderer.renderEnd();
  }
  // Within a frame each step runs for both nodes before the next step starts. T stands for the
  // frame's time, which only the instances record.
  std::vector<std::string> frame = {"A object frameBegin", "B object frameBegin", "A frameBegin T", "B frameBegin T",
                                    "A compileGeometry",   "B compileGeometry",   "A frameEnd",
                                    "B frameEnd",          "A object frameEnd",   "B object frameEnd",
                                    "post-render-frame"};
  // Setup goes node by node: A is initialised, begun and given its instance before B is touched.
  // The instances begin only when both exist.
  std::vector<std::string> expected = {"A init", "A renderBegin", "A newRenderInstance 0",
                                       "B init", "B renderBegin", "B newRenderInstance 1",
                                       "A instance renderBegin", "B instance renderBegin"};
  for (const char* t : {"0", "160"})
    for (std::string call : frame) {
      // Adding 1 skips the space, so "A frameBegin T" becomes "A frameBegin 160". The call is a
      // copy, which leaves the pattern whole for the second frame.
      if (auto at = call.find(" T"); at != std::string::npos) call.replace(at + 1, 1, t);
      expected.push_back(call);
    }
  // Instances end and are deleted before their render objects end.
  for (const char* end : {"A instance renderEnd", "B instance renderEnd", "A deleteRenderInstance",
                          "B deleteRenderInstance", "A renderEnd", "B renderEnd"})
    expected.push_back(end);
  EXPECT_EQ(calls, expected);
}

TEST_F(FrameDriverTest, HiddenNodesRenderOnlyWhenTheSettingsRenderHiddenObjectsAndOthersOnlyWhenRenderable) {
  AddSelfRendering("Shown");
  AddSelfRendering("Hidden")->Hide(TRUE);
  AddSelfRendering("Not renderable")->SetRenderable(FALSE);
  for (BOOL renderHidden : {FALSE, TRUE}) {
    GetCOREInterface()->SetRendHidden(renderHidden);
    VRayRenderer renderer(Small());
    renderer.renderBegin(0);
    // Showing hidden objects adds "Hidden" to "Shown"; "Not renderable" is left out either way.
    EXPECT_EQ(renderer.instanceCount(), renderHidden ? 2 : 1);
  }
  GetCOREInterface()->SetRendHidden(FALSE);
}

TEST_F(FrameDriverTest, OtherGeometryGetsTheRenderersOwnInstancesAndHelpersNone) {
  vray_test::AddBox(2, Point3(), nullptr);
  GetCOREInterface()->CreateObjectNode(
      static_cast<Object*>(GetCOREInterface()->CreateInstance(CAMERA_CLASS_ID, kHostCameraClassID)));
  VRayRenderer renderer(Small());
  renderer.renderBegin(0);
  EXPECT_EQ(renderer.instanceCount(), 1);
  std::string error;
  // The frame is begun and ended by hand, not with renderFrame, so that the leaves can be counted
  // while it is open.
  ASSERT_TRUE(renderer.frameBegin(0, error)) << error;
  EXPECT_EQ(renderer.leafCount(), 1);
  renderer.frameEnd();
  EXPECT_EQ(renderer.leafCount(), 0);
}

}  // namespace
