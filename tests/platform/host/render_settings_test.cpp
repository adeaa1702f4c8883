// What a render reaches in the host: the scene's layers (reference 10 of the scene), node
// properties, node creation and deletion without redraw, the render settings with the current
// renderer, and the render sequence with its notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_testing.h"
#include "host/inode.h"
#include "host/layer_manager.h"
#include "host/notify.h"
#include "host/primitive_objects.h"
#include "host/render_sequence.h"
#include "host/renderer_class.h"
#include "host/scene_graph.h"
#include "support/fresh_host.h"

namespace {

class RenderHost : public FreshHost {
 protected:
  // Set while the fixture object is constructed, after its FreshHost base part. googletest
  // constructs a new fixture object for each test, so no test keeps a pointer from an earlier one.
  Interface* core = GetCOREInterface();
  // Each call makes a new box object for its node, so two nodes from here never share one; the
  // CopyProperties test relies on this when it compares object references. The cast to Object is
  // unchecked and holds because the instance is asked for under the geometric object superclass.
  INode* NewNode() {
    return core->CreateObjectNode(
        static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID)));
  }
  // Looks the manager up again on each call, so after a scene reset it answers the manager of the
  // current scene and not one remembered from before.
  ILayerManager* Manager() {
    return static_cast<ILayerManager*>(core->GetScenePointer()->GetReference(SCENE_LAYER_MANAGER_REF));
  }
};

TEST_F(RenderHost, TheSceneReachesItsLayerManagerAsReferenceTen) {
  ReferenceTarget* scene = core->GetScenePointer();
  ASSERT_NE(scene, nullptr);
  // Index 10 is the last valid one, so the count is 11 although the ten references before it are
  // empty.
  EXPECT_EQ(scene->NumRefs(), 11);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(scene->GetReference(i), nullptr) << i;
  ILayerManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager, &core->Scene().LayerManager());
  EXPECT_EQ(manager->GetLayerCount(), 1);
  EXPECT_STREQ(manager->GetLayer(0)->GetName(), _M("0"));

  // From here on the test calls Manager() again and leaves the local pointer alone, since the
  // reset may have replaced the manager it points to.
  core->ResetScene();
  EXPECT_NE(Manager(), nullptr);
  EXPECT_EQ(Manager()->GetLayer(MSTR(_M("anything"))), nullptr) << "a new scene has only the default layer";
}

TEST_F(RenderHost, LayersAreCreatedFoundAndDeletedByName) {
  ILayerManager* manager = Manager();
  INode* node = NewNode();
  EXPECT_EQ(node->GetLayer(), manager->GetLayer(0)) << "a new node is on the default layer";

  // The return value tells success: a taken name or an empty one gives null, and the lookup below
  // still finds the first layer under its name.
  ILayer* layer = manager->CreateLayer(MSTR(_M("Render")));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(manager->CreateLayer(MSTR(_M("Render"))), nullptr) << "names are unique";
  EXPECT_EQ(manager->CreateLayer(MSTR(_M(""))), nullptr);
  EXPECT_EQ(manager->GetLayer(MSTR(_M("Render"))), layer);
  EXPECT_EQ(manager->GetLayer(MSTR(_M("render"))), nullptr) << "names compare exactly";

  EXPECT_TRUE(layer->AddToLayer(node));
  EXPECT_EQ(node->GetLayer(), layer);
  EXPECT_FALSE(layer->AddToLayer(nullptr));
  // Refused only because of the node on it. Once that node is deleted below, the same call with
  // the same name succeeds.
  EXPECT_FALSE(manager->DeleteLayer(MSTR(_M("Render")))) << "the layer still holds a node";
  EXPECT_FALSE(manager->DeleteLayer(MSTR(_M("0")))) << "the default layer stays";
  EXPECT_FALSE(manager->DeleteLayer(MSTR(_M("Missing"))));

  core->DeleteNode(node, FALSE);
  EXPECT_TRUE(manager->DeleteLayer(MSTR(_M("Render"))));
  EXPECT_EQ(manager->GetLayer(MSTR(_M("Render"))), nullptr);
  // Back to the default layer alone, which also shows that the refused creations above left no
  // layer behind.
  EXPECT_EQ(manager->GetLayerCount(), 1);
}

TEST_F(RenderHost, ANodeOfAnotherSceneIsNotAddedToALayer) {
  ILayer* layer = Manager()->CreateLayer(MSTR(_M("Render")));
  // Built directly and not through the interface, so it belongs to no scene and has no layer,
  // before or after the refused call.
  INode loose(_M("Loose"));
  EXPECT_FALSE(layer->AddToLayer(&loose));
  EXPECT_EQ(loose.GetLayer(), nullptr);
  // The root node is refused as well, although it does belong to this scene.
  EXPECT_FALSE(layer->AddToLayer(core->GetRootNode()));
}

TEST_F(RenderHost, CopyPropertiesTakesTheWireColourAndRenderPropertiesOnly) {
  INode* source = NewNode();
  // The source gets values that a new node does not have, both for what is copied and for what is
  // not, so that either outcome shows on the copy.
  source->SetName(_M("Source"));
  source->SetWireColor(0x00102030);
  source->SetRenderable(FALSE);
  source->SetCastShadows(FALSE);
  source->SetRcvShadows(FALSE);
  source->SetVisibility(0, 0.25f);
  source->Hide(TRUE);
  source->SetNodeTM(0, TransMatrix(Point3(5, 0, 0)));
  INode* copy = NewNode();
  // Kept as a string of its own, so the later comparison does not depend on the buffer GetName()
  // points to.
  const std::string name = Utf8String(copy->GetName());

  copy->CopyProperties(source);
  EXPECT_EQ(copy->GetWireColor(), 0x00102030u);
  EXPECT_FALSE(copy->Renderable());
  EXPECT_FALSE(copy->CastShadows());
  EXPECT_FALSE(copy->RcvShadows());
  // 0.25 is exact in binary floating point, so comparing with == is reliable here.
  EXPECT_EQ(copy->GetVisibility(0), 0.25f);
  EXPECT_FALSE(copy->IsHidden()) << "hiding is not a node property";
  EXPECT_EQ(Utf8String(copy->GetName()), name);
  EXPECT_EQ(copy->GetNodeTM(0).GetTrans(), Point3(0, 0, 0));
  EXPECT_NE(copy->GetObjectRef(), source->GetObjectRef());
  copy->CopyProperties(nullptr);  // nothing to copy
  EXPECT_EQ(copy->GetWireColor(), 0x00102030u);
}

TEST_F(RenderHost, NodesAreMadeAndDeletedWithoutRedrawUnlessAsked) {
  // Redraws are compared with this starting count, so earlier ones do not matter. Two creations
  // and a deletion with FALSE add nothing; the deletion that leaves the argument out adds one.
  const int before = core->RedrawCount();
  INode* a = NewNode();
  INode* b = NewNode();
  core->DeleteNode(a, FALSE);
  EXPECT_EQ(core->RedrawCount(), before);
  core->DeleteNode(b);
  EXPECT_EQ(core->RedrawCount(), before + 1);
  EXPECT_EQ(core->Scene().NodeCount(), 0);
}

TEST_F(RenderHost, HandlesCountOnFromTheHandleSetForTests) {
  // The next node gets the set value itself and the one after it gets that plus one. The value has
  // its top bit set, so a handle passed through a signed type on the way to a wider one would show
  // up here.
  host_testing::SetNextNodeHandle(0x80000005u);
  EXPECT_EQ(NewNode()->GetHandle(), 0x80000005u);
  EXPECT_EQ(NewNode()->GetHandle(), 0x80000006u);
}

TEST_F(RenderHost, RenderSettingsFillRendParamsAndMakeTheCurrentRendererOnce) {
  RendParams params;
  // Set to something other than the expected value first, so that RENDTYPE_NORMAL afterwards
  // proves the call wrote the field.
  params.rendType = RENDTYPE_REGION;
  core->SetupRendParams(params, nullptr);
  EXPECT_EQ(params.rendType, RENDTYPE_NORMAL);
  EXPECT_FALSE(params.rendHidden);
  core->SetRendHidden(TRUE);
  core->SetupRendParams(params, nullptr);
  EXPECT_TRUE(params.rendHidden);

  EXPECT_EQ(core->CurrentRendererClass(), kScanlineRendererClassID);
  // With false the call only reports a renderer that already exists. The next call makes one, and
  // the call after that must answer the same pointer.
  EXPECT_EQ(core->GetCurrentRenderer(false), nullptr) << "made only when asked";
  Renderer* scanline = core->GetCurrentRenderer();
  ASSERT_NE(scanline, nullptr);
  EXPECT_EQ(scanline->ClassID(), kScanlineRendererClassID);
  EXPECT_EQ(scanline->SuperClassID(), RENDERER_CLASS_ID);
  EXPECT_EQ(core->GetCurrentRenderer(), scanline);

  HostRendererClassDesc vray(_M("V-Ray Adv 2.30.01"), kVRayAltRendererClassID);
  // The class id is accepted although no such class is registered yet. Asking for the renderer
  // then gives null, and that failure is not remembered: once the class is added, the same
  // question gets a renderer.
  core->SetCurrentRendererClass(kVRayAltRendererClassID);
  EXPECT_EQ(core->GetCurrentRenderer(), nullptr) << "the class is not registered";
  core->GetDllDir().ClassDir().AddClass(&vray);
  ASSERT_NE(core->GetCurrentRenderer(), nullptr);
  EXPECT_EQ(core->GetCurrentRenderer()->ClassID(), kVRayAltRendererClassID);
  // The reset comes first, so the settings no longer name the class when it is removed. The
  // removal must happen before the test returns, because the descriptor is a local variable and
  // the directory was given its address.
  core->ResetRenderSettings();
  core->GetDllDir().ClassDir().RemoveClass(&vray);
  EXPECT_EQ(core->CurrentRendererClass(), kScanlineRendererClassID);
  EXPECT_FALSE(core->GetRendHidden());
}

// Records the notifications and steps of a render in order.
std::vector<std::string> events;
// The label given at registration arrives as param. The suffix is added only for the notification
// before the render, and only if it carries render parameters, so "pre params" checks both at
// once.
void Record(void* param, NotifyInfo* info) {
  events.push_back(std::string(static_cast<const char*>(param)) +
                   (info->intcode == NOTIFY_PRE_RENDER && info->callParam != nullptr ? " params" : ""));
}

TEST_F(RenderHost, TheRenderSequenceRunsTheNotificationsAroundTheRenderersWork) {
  RegisterNotification(Record, const_cast<char*>("pre"), NOTIFY_PRE_RENDER);
  RegisterNotification(Record, const_cast<char*>("frame end"), NOTIFY_POST_RENDERFRAME);
  RegisterNotification(Record, const_cast<char*>("post"), NOTIFY_POST_RENDER);
  RenderSequenceSteps steps;
  // The comma operator logs the frame first and then answers whether it succeeded: times below 320
  // do, 320 and later fail.
  steps.frame = [](TimeValue t) { return events.push_back("frame " + std::to_string(t)), t < 320; };
  steps.end = [] { events.push_back("end"); };

  const struct {
    const char* name;
    std::vector<TimeValue> times;
    bool beginAnswer;
    bool succeeds;
    std::vector<std::string> expected;
  } cases[] = {
      {"two frames", {0, 160}, true, true,
       {"pre params", "begin", "frame 0", "frame end", "frame 160", "frame end", "end", "post"}},
      {"a failed frame ends the render", {0, 320, 480}, true, false,
       {"pre params", "begin", "frame 0", "frame end", "frame 320", "frame end", "end", "post"}},
      {"a failed begin renders nothing", {0}, false, false, {"pre params", "begin", "post"}},
  };
  // In the second case frame 320 fails: its frame notification is still sent, 480 is never
  // rendered, and the end step runs. After a failed begin neither frames nor the end step run, but
  // the final notification still comes.
  for (const auto& c : cases) {
    events.clear();
    const bool beginAnswer = c.beginAnswer;
    steps.begin = [beginAnswer](const RendParams&) { return events.push_back("begin"), beginAnswer; };
    EXPECT_EQ(RunRenderSequence(c.times, steps), c.succeeds) << c.name;
    EXPECT_EQ(events, c.expected) << c.name;
  }

  events.clear();
  // A missing step counts as a success, so the answer is true and the one frame still sends its
  // notification.
  EXPECT_TRUE(RunRenderSequence({0}, RenderSequenceSteps{}));
  EXPECT_EQ(events, (std::vector<std::string>{"pre params", "frame end", "post"})) << "empty steps are skipped";
}

}  // namespace
