// The render hand-off as a render sees it: the render nodes that pre-render makes for the
// rendered objects' source nodes, on their layer, deleted after the render; the log entries of
// the three notifications; and the records of several scatter objects, in order and with
// their collisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/verrandor_params.h"
#include "handoff/render_nodes.h"
#include "handoff/render_notifications.h"
#include "handoff/scatter_proxy_cache.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/layer_manager.h"
#include "host/mtl.h"
#include "host/notify.h"
#include "host/primitive_objects.h"
#include "host/render_sequence.h"
#include "host/renderer_class.h"
#include "host/scene_graph.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "plugin/class_ids.h"
#include "scatter/verrandor.h"
#include "support/failing_allocations.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

// What a connector plug-in registers: a geometry object class that render nodes hold.
class ConnectorObject : public GeomObject {
 public:
  explicit ConnectorObject(Class_ID id) : id(id) {}
  Class_ID ClassID() override { return id; }
  void InitNodeName(MSTR& name) override { name = _M("Connector"); }

 private:
  Class_ID id;
};

// Create hands its own class ID to the object it makes, so the ClassID of a render node's object
// tells which of the registered connector classes the hand-off chose. RenderNodes and the class
// checks in the scene table rest on this.
class ConnectorClassDesc : public ClassDesc {
 public:
  explicit ConnectorClassDesc(Class_ID id) : id(id) {}
  int IsPublic() override { return FALSE; }
  void* Create(BOOL) override { return new ConnectorObject(id); }
  const MCHAR* ClassName() override { return _M("Connector"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return id; }

 private:
  Class_ID id;
};

// A host with three renderer classes and two connector classes, and the hand-off's three callbacks
// registered for their notifications. Tests drive it either through RunRenderSequence or by
// calling OnPreRender and OnPostRender themselves. SetUp and TearDown must work as a repeatable
// pair, because the table tests call them again between cases to get a new host.
class RenderHandOff : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    // The element type is spelled out because the list mixes pointers to two different descriptor
    // classes, from which a braced list cannot deduce a common type.
    for (ClassDesc* desc : std::initializer_list<ClassDesc*>{&vray, &vrayAlt, &mentalRay, &lumivane, &noctivane})
      core->GetDllDir().ClassDir().AddClass(desc);
    core->SetCurrentRendererClass(VRAY_RENDERER_CLASS_ID);
    RegisterNotification(OnPreRender, nullptr, NOTIFY_PRE_RENDER);
    RegisterNotification(OnPostRender, nullptr, NOTIFY_POST_RENDER);
    RegisterNotification(OnPostRenderFrame, nullptr, NOTIFY_POST_RENDERFRAME);
    // The cache is reached through a free function and is not a member of the fixture, so it is
    // emptied at both ends of a test; otherwise records could carry over from one test to the
    // next.
    TheScatterProxyCache().Release();
  }
  void TearDown() override {
    // This matters when a failed ASSERT leaves a test between OnPreRender and OnPostRender. After
    // a test that finished its render it is a second call, so OnPostRender has to cope with an
    // empty render node list.
    OnPostRender(nullptr, nullptr);  // nothing of a render left for the next test
    TheScatterProxyCache().Release();
    FreshHost::TearDown();
  }

  // Public: the scenes of the tables build with them.
 public:
  INode* Box(const char* name, float size = 2.0f) {
    auto* object = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
    for (int param : {kBoxLength, kBoxWidth, kBoxHeight}) object->GetParamBlock(0)->SetValue(param, 0, size);
    INode* node = core->CreateObjectNode(object);
    node->SetName(HostString(name).c_str());
    return node;
  }
  INode* Ground(float size) {
    auto* object = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID));
    object->GetParamBlock(0)->SetValue(kPlaneLength, 0, size);
    object->GetParamBlock(0)->SetValue(kPlaneWidth, 0, size);
    return core->CreateObjectNode(object);
  }
  // A scatter object in a node of its own, with the sources at entries 0, 1, ...
  Verrandor* Scatter(const std::vector<INode*>& sources, INode** scatterNode = nullptr) {
    auto* scatter = new Verrandor(2);
    INode* node = core->CreateObjectNode(scatter);
    if (scatterNode != nullptr) *scatterNode = node;
    // The position in the vector is the entry in the node list, and a null source still takes its
    // entry: {nullptr, rock} puts rock at entry 1.
    for (size_t i = 0; i < sources.size(); ++i)
      scatter->pblock->SetValue(kScatterObjectsNodeList, 0, sources[i], static_cast<int>(i));
    return scatter;
  }

  // The layer is looked up by name on each call, so null means that it is gone. A pointer kept
  // from before a render must not be used after it, since post-render may have deleted the layer.
  ILayer* RenderLayer() { return core->Scene().LayerManager().GetLayer(MSTR(kRenderLayerName)); }
  // The nodes that hold a connector object, in scene order.
  std::vector<INode*> RenderNodes() {
    // Render nodes are found by scanning the scene for the connector class IDs, not by reading
    // TheRenderNodeList. The tests can therefore notice a node that the list has forgotten but the
    // scene still holds.
    std::vector<INode*> nodes;
    core->Scene().ForEachNode([&](INode* node) {
      Object* object = node->GetObjectRef();
      if (object != nullptr && (object->ClassID() == LUMIVANE_CLASS_ID || object->ClassID() == NOCTIVANE_CLASS_ID))
        nodes.push_back(node);
    });
    return nodes;
  }

  Interface* core = GetCOREInterface();
  HostRendererClassDesc vray{_M("V-Ray Adv 2.30.01"), VRAY_RENDERER_CLASS_ID};
  HostRendererClassDesc vrayAlt{_M("V-Ray RT"), VRAY_ALT_RENDERER_CLASS_ID};
  HostRendererClassDesc mentalRay{_M("mental ray Renderer"), MENTALRAY_RENDERER_CLASS_ID};
  ConnectorClassDesc lumivane{LUMIVANE_CLASS_ID};
  ConnectorClassDesc noctivane{NOCTIVANE_CLASS_ID};
};

// Builds each scene on a new host, looks at the render nodes and the layer from inside the render,
// then checks what is left once the render is over. A source gets one render node however many
// entries or objects name it.
TEST_F(RenderHandOff, RenderNodesOfScenes) {
  // Stands in the rows that expect no render nodes. It is not compared with anything there,
  // because the loop over the classes seen has nothing to visit.
  const Class_ID none(0xffffffff, 0xffffffff);
  const struct {
    const char* name;
    // The scene gets the fixture as a parameter, since the lambdas capture nothing. That is why
    // the helpers are public: the test's class derives from RenderHandOff, and protected members
    // cannot be reached through a plain RenderHandOff reference.
    std::function<void(RenderHandOff&)> build;
    Class_ID renderer;
    int nodes;
    Class_ID connector;
    bool layer;  // the render layer exists while the render runs
  } cases[] = {
      {"one source", [](RenderHandOff& f) { f.Scatter({f.Box("Rock")}); },
       VRAY_RENDERER_CLASS_ID, 1, LUMIVANE_CLASS_ID, true},
      {"two objects sharing a source",
       [](RenderHandOff& f) {
         INode* rock = f.Box("Rock");
         f.Scatter({rock});
         // Rock sits at entry 1 here and at entry 0 in the first object, so the shared source has
         // to be recognised by its node and not by its entry.
         f.Scatter({nullptr, rock});
       },
       VRAY_RENDERER_CLASS_ID, 1, LUMIVANE_CLASS_ID, true},
      {"a source in two entries and a second source",
       [](RenderHandOff& f) {
         INode* rock = f.Box("Rock");
         f.Scatter({rock, f.Box("Tree"), rock});
       },
       VRAY_RENDERER_CLASS_ID, 2, LUMIVANE_CLASS_ID, true},
      {"1001 distinct sources",
       [](RenderHandOff& f) {
         // Six objects hold the sources: objects 0 to 4 take 200 each and object 5 takes the last
         // one, number 1000. The row expects 1000 render nodes for these 1001 sources, so the
         // upper limit is tested one past its end.
         for (int object = 0; object * 200 < 1001; ++object) {
           std::vector<INode*> sources;
           for (int i = object * 200; i < std::min(1001, object * 200 + 200); ++i) sources.push_back(f.Box("S"));
           f.Scatter(sources);
         }
       },
       VRAY_RENDERER_CLASS_ID, 1000, LUMIVANE_CLASS_ID, true},
      {"V-Ray's second class", [](RenderHandOff& f) { f.Scatter({f.Box("Rock")}); },
       VRAY_ALT_RENDERER_CLASS_ID, 1, LUMIVANE_CLASS_ID, true},
      {"mental ray", [](RenderHandOff& f) { f.Scatter({f.Box("Rock")}); },
       MENTALRAY_RENDERER_CLASS_ID, 1, NOCTIVANE_CLASS_ID, true},
      {"a renderer without a connector class", [](RenderHandOff& f) { f.Scatter({f.Box("Rock")}); },
       kScanlineRendererClassID, 0, none, true},
      {"a connector class the host does not have",
       [](RenderHandOff& f) {
         // The class has to go before the render starts. The next case is not affected, because
         // SetUp registers the connector classes again.
         f.core->GetDllDir().ClassDir().RemoveClass(&f.lumivane);
         f.Scatter({f.Box("Rock")});
       },
       VRAY_RENDERER_CLASS_ID, 0, none, true},
      {"an object without sources", [](RenderHandOff& f) { f.Scatter({}); },
       VRAY_RENDERER_CLASS_ID, 0, none, true},
      {"an empty render list: the object is off",
       [](RenderHandOff& f) { f.Scatter({f.Box("Rock")})->SetOn(0); },
       VRAY_RENDERER_CLASS_ID, 0, none, false},
      {"an empty render list: the object's only node is hidden",
       [](RenderHandOff& f) {
         INode* node = nullptr;
         f.Scatter({f.Box("Rock")}, &node);
         node->Hide(TRUE);
       },
       VRAY_RENDERER_CLASS_ID, 0, none, false},
      {"a paint object's sources, one shared with a scatter object",
       [](RenderHandOff& f) {
         INode* rock = f.Box("Rock");
         f.Scatter({rock});
         auto* painter = new VerrandorPainter();
         f.core->CreateObjectNode(painter);
         // Entries 3 and 7 leave gaps before and between them, so the sources of a paint object
         // must be found in a sparse list. Rock is shared with the scatter object, which leaves
         // two distinct sources and so two nodes.
         painter->pblock->SetValue(kPainterObjects, 0, rock, 3);
         painter->pblock->SetValue(kPainterObjects, 0, f.Box("Tree"), 7);
       },
       VRAY_RENDERER_CLASS_ID, 2, LUMIVANE_CLASS_ID, true},
      {"a hidden object when hidden objects render",
       [](RenderHandOff& f) {
         INode* node = nullptr;
         f.Scatter({f.Box("Rock")}, &node);
         node->Hide(TRUE);
         // The same scene as the hidden case above with this one switch added, which brings the
         // object back into the render list: one node instead of none.
         f.core->SetRendHidden(TRUE);
       },
       VRAY_RENDERER_CLASS_ID, 1, LUMIVANE_CLASS_ID, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once, so each case first takes down the host it
    // finds. Without the pair, sources, hidden-object settings or a removed connector class would
    // leak from one case into the next.
    TearDown();
    SetUp();
    c.build(*this);
    // Must follow SetUp, which selects a renderer class of its own, and precede the render, as the
    // connector class is chosen from the current renderer.
    core->SetCurrentRendererClass(c.renderer);
    // Class IDs are kept rather than node pointers, because post-render deletes the nodes before
    // the checks below run.
    std::vector<Class_ID> during;  // the connector classes of the render nodes
    bool layerDuring = false;
    RenderSequenceSteps steps;
    steps.begin = [&](const RendParams&) {
      for (INode* node : RenderNodes()) during.push_back(node->GetObjectRef()->ClassID());
      layerDuring = RenderLayer() != nullptr;
      return true;
    };
    RunRenderSequence({0}, steps);

    EXPECT_EQ(static_cast<int>(during.size()), c.nodes);
    EXPECT_EQ(layerDuring, c.layer);
    for (const Class_ID& id : during) EXPECT_EQ(id, c.connector);
    EXPECT_TRUE(RenderNodes().empty()) << "post-render deletes every render node";
    // With one source the layer is made and then removed (true && false). An object without
    // sources makes the layer but no node, so it stays (true && true). With an empty render list
    // no layer was made in the first place (false).
    EXPECT_EQ(RenderLayer() != nullptr, c.layer && c.nodes == 0)
        << "the layer goes with the nodes; a render without nodes leaves it";
    EXPECT_EQ(TheRenderNodeList().count, 0);
  }
}

TEST_F(RenderHandOff, ARenderNodeStandsForItsSourceNode) {
  Mtl* material = static_cast<Mtl*>(core->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID));
  INode* plain = Box("Plain");
  // Applies to the next node made, so it has to stand directly before Rock; Plain already has its
  // handle. The value is 2147483649 unsigned; read as a signed 32-bit number it is 2147483649 -
  // 4294967296 = -2147483647, which is the name expected below.
  host_testing::SetNextNodeHandle(0x80000001u);
  INode* rock = Box("Rock");
  rock->SetMtl(material);
  rock->SetWireColor(0x00abcdef);
  rock->SetCastShadows(FALSE);
  // A source transform that is not the identity, so that a render node which copied it would fail
  // the identity check below.
  rock->SetNodeTM(0, TransMatrix(Point3(7, 8, 9)));
  rock->Hide(TRUE);  // hidden sources are the rule: they render only through their instances
  // Rock comes first in the list although Plain is the older node. The render nodes follow the
  // list, so nodes[0] belongs to Rock.
  Scatter({rock, plain});
  // Taken after the scene is built, so that a difference at the end can come only from the
  // hand-off.
  const int redraws = core->RedrawCount();
  // New nodes start elsewhere: only the render node's own transform makes it the identity.
  host_testing::SetNewNodeTM(TransMatrix(Point3(-3, 5, 1)));

  // The callbacks are called directly instead of through RunRenderSequence, so the test can
  // examine the scene while the render nodes exist and stop early if their number is wrong.
  OnPreRender(nullptr, nullptr);
  const std::vector<INode*> nodes = RenderNodes();
  ASSERT_EQ(nodes.size(), 2u);
  INode* node = nodes[0];
  EXPECT_STREQ(node->GetName(), _M("-2147483647")) << "the handle 0x80000001 printed with %d";
  EXPECT_EQ(Utf8String(nodes[1]->GetName()), std::to_string(plain->GetHandle()));
  EXPECT_EQ(node->GetObjectRef()->SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(node->GetMtl(), material);
  EXPECT_EQ(nodes[1]->GetMtl(), nullptr) << "no material stays none";
  EXPECT_EQ(node->GetWireColor(), 0x00abcdefu);
  EXPECT_FALSE(node->CastShadows());
  EXPECT_FALSE(node->IsHidden());
  EXPECT_TRUE(node->GetNodeTM(0).IsIdentity());
  EXPECT_EQ(node->GetLayer(), RenderLayer());
  // The list's two arrays run in parallel: the render node at an index stands for the source node
  // at the same index.
  EXPECT_EQ(TheRenderNodeList().sourceNodes[0], rock);
  EXPECT_EQ(TheRenderNodeList().renderNodes[0], node);

  OnPostRender(nullptr, nullptr);
  EXPECT_EQ(core->RedrawCount(), redraws) << "render nodes come and go without a redraw";
  EXPECT_EQ(rock->GetMtl(), material) << "the source keeps its material";
  // Rock, Plain and the scatter object's node; a render node left behind would raise the count.
  EXPECT_EQ(core->Scene().NodeCount(), 3);
}

TEST_F(RenderHandOff, ALayerMadeByARenderWithoutNodesStaysUntilARenderThatMakesNodes) {
  Verrandor* scatter = Scatter({});
  RunRenderSequence({0}, {});
  ILayer* kept = RenderLayer();
  ASSERT_NE(kept, nullptr);
  RunRenderSequence({0}, {});
  EXPECT_EQ(RenderLayer(), kept) << "the next render reuses it";
  // The render layer and one other. A third would mean that the second render had added a layer of
  // its own.
  EXPECT_EQ(core->Scene().LayerManager().GetLayerCount(), 2);

  // Gives the object its first source, so the next render makes a node. Its post-render then
  // removes the layer, although an earlier render made it.
  scatter->pblock->SetValue(kScatterObjectsNodeList, 0, Box("Rock"), 0);
  RunRenderSequence({0}, {});
  EXPECT_EQ(RenderLayer(), nullptr);
}

TEST_F(RenderHandOff, NothingOfARenderOutlivesItsScene) {
  Scatter({Box("Rock")});
  OnPreRender(nullptr, nullptr);
  ASSERT_EQ(TheRenderNodeList().count, 1);
  // From here on the list still counts one render node whose scene is gone. The post-render below
  // has to leave the list empty all the same.
  core->ResetScene();  // the render nodes and the layer go with the scene
  OnPostRender(nullptr, nullptr);
  EXPECT_EQ(TheRenderNodeList().count, 0);

  // A new scene: its own layer is made and removed again.
  Scatter({Box("Rock")});
  OnPreRender(nullptr, nullptr);
  EXPECT_NE(RenderLayer(), nullptr);
  EXPECT_EQ(RenderNodes().size(), 1u);
  OnPostRender(nullptr, nullptr);
  EXPECT_EQ(RenderLayer(), nullptr);
  EXPECT_TRUE(RenderNodes().empty());
}

TEST_F(RenderHandOff, EachNotificationWritesItsEntry) {
  // Two frame times, hence two frame entries between one begin and one end. The scene holds no
  // scatter object, and the whole log is compared, so an additional entry fails the test as well.
  RunRenderSequence({0, 160}, {});
  std::vector<std::pair<DWORD, std::string>> entries;
  for (const LogRecord& entry : Log()) {
    EXPECT_EQ(entry.title, "Verrandor 1.2.0.12");
    EXPECT_FALSE(entry.dialogue);
    entries.emplace_back(entry.type, entry.text);
  }
  EXPECT_EQ(entries, (std::vector<std::pair<DWORD, std::string>>{
                         {SYSLOG_DEBUG, "[Verrandor] Render Begin"},
                         {SYSLOG_DEBUG, "[Verrandor] Render Frame End"},
                         {SYSLOG_DEBUG, "[Verrandor] Render Frame End"},
                         {SYSLOG_DEBUG, "[Verrandor] Render End"},
                     }));
}

// Scatter objects over one small plane, with boxes that overlap often.
class RenderRecords : public RenderHandOff {
 protected:
  void SetUp() override {
    RenderHandOff::SetUp();
    // The plane belongs to the current host, so the pointer has to be renewed in each SetUp; cases
    // that restart the fixture would otherwise hand Covering a node of the previous host.
    ground = Ground(60.0f);
  }
  Verrandor* Covering(INode* source, int count, int seed) {
    Verrandor* scatter = Scatter({source});
    scatter->pblock->SetValue(kNodeMesh, 0, ground);
    scatter->pblock->SetValue(kCount, 0, count);
    scatter->pblock->SetValue(kSeed, 0, seed);
    return scatter;
  }
  // The records of frame 0, as a connector reads them during the frame.
  std::vector<ScatterProxy> FrameRecords() {
    std::vector<ScatterProxy> records;
    RenderSequenceSteps steps;
    steps.frame = [&](TimeValue t) {
      ScatterProxyCache& cache = TheScatterProxyCache();
      // The cache is filled on request during the frame, so Calculate has to come before records
      // and count are read. The records are then copied out, which lets the tests inspect them
      // after post-render without relying on the cache.
      cache.Calculate(t);
      records.assign(cache.records.get(), cache.records.get() + cache.count);
      return true;
    };
    RunRenderSequence({0}, steps);
    return records;
  }
  // The records of one frame, counted per source node, and the order of their sources.
  std::map<INode*, int> Frame(std::vector<INode*>* order = nullptr) {
    std::map<INode*, int> counts;
    for (const ScatterProxy& record : FrameRecords()) {
      ++counts[record.node];
      // A node is noted only when it differs from the previous record's. Records of A, A, B, A
      // give the order A, B, A, so a list that names each source once also proves that its records
      // are contiguous.
      if (order != nullptr && (order->empty() || order->back() != record.node)) order->push_back(record.node);
    }
    return counts;
  }
  INode* ground = nullptr;
};

TEST_F(RenderRecords, ObjectsComeOldestFirst) {
  INode* first = Box("First");
  INode* second = Box("Second");
  Covering(first, 50, 1);
  Covering(second, 70, 2);
  std::vector<INode*> order;
  const std::map<INode*, int> counts = Frame(&order);
  EXPECT_EQ(order, (std::vector<INode*>{first, second})) << "each object's records in one run, oldest object first";
  // The full counts also show that nothing is thinned while the collision switches are left as
  // they are.
  EXPECT_EQ(counts.at(first), 50);
  EXPECT_EQ(counts.at(second), 70);
}

TEST_F(RenderRecords, CollisionsBetweenTwoObjectsFollowTheirSwitches) {
  // At this size 200 boxes cover 200 * 36 = 7200 square units, while the plane has 60 * 60 = 3600.
  // Overlaps are therefore plentiful, and an object that should be thinned does lose records.
  INode* a = Box("A", 6.0f);
  INode* b = Box("B", 6.0f);
  Verrandor* objectA = Covering(a, 200, 1);
  Verrandor* objectB = Covering(b, 200, 2);
  // An object loses records only if it receives and some object generates, and that object may be
  // itself. In the second row A generates without receiving and keeps its 200; in the fourth A
  // does both and is thinned though B takes no part.
  const struct {
    const char* name;
    int generateA, receiveA, generateB, receiveB;
    bool thinsA, thinsB;
  } cases[] = {
      {"both off: nothing is thinned", 0, 0, 0, 0, false, false},
      {"A generates, B receives: only B is thinned", 1, 0, 0, 1, false, true},
      {"both only receive: nothing generates", 0, 1, 0, 1, false, false},
      {"A takes part fully, B not at all: only A is thinned, by itself", 1, 1, 0, 0, true, false},
      {"both take part fully", 1, 1, 1, 1, true, true},
  };
  // The two objects are shared by all cases, so each case writes all four switches and nothing
  // depends on the order of the rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    objectA->pblock->SetValue(kGenerateCollisions, 0, c.generateA);
    objectA->pblock->SetValue(kReceiveCollisions, 0, c.receiveA);
    objectB->pblock->SetValue(kGenerateCollisions, 0, c.generateB);
    objectB->pblock->SetValue(kReceiveCollisions, 0, c.receiveB);
    // Not const, because the checks use operator[], which gives 0 for a source without records
    // where at() would throw.
    std::map<INode*, int> counts = Frame();
    EXPECT_EQ(counts[a] < 200, c.thinsA) << counts[a];
    EXPECT_EQ(counts[b] < 200, c.thinsB) << counts[b];
    // An empty frame would satisfy the checks that expect fewer than 200 records, so some records
    // must remain.
    EXPECT_GT(counts[a] + counts[b], 0);
  }
}

// Every render reads each object's animation settings afresh: the records point at them and
// the samples spread over the object's sample count.
TEST_F(RenderRecords, RecordsCarryTheAnimationSettingsOfTheirRender) {
  INode* rock = Box("Rock");
  Verrandor* scatter = Covering(rock, 80, 1);
  IParamBlock2* block = scatter->pblock;
  block->SetValue(kAnimationSamples, 0, 4);
  block->SetValue(kAnimationOffsetFrom, 0, 320);
  block->SetValue(kAnimationOffsetTo, 0, 1920);
  block->SetValue(kAnimationSpeed, 0, 2.5f);
  block->SetValue(kAnimationType, 0, static_cast<int>(kAnimationSingle));
  block->SetValue(kEnableFractionalFrame, 0, 1);

  std::vector<ScatterProxy> records;
  std::vector<ScatterAnimSettings> settings;  // as each record's pointer shows them during the frame
  RenderSequenceSteps steps;
  steps.frame = [&](TimeValue t) {
    ScatterProxyCache& cache = TheScatterProxyCache();
    cache.Calculate(t);
    records.assign(cache.records.get(), cache.records.get() + cache.count);
    // Settings are appended in step with the records, so settings[i] belongs to records[i]. This
    // holds for one frame only: a second one would replace the records but add to the settings.
    for (const ScatterProxy& record : records) settings.push_back(*record.anim);
    return true;
  };
  RunRenderSequence({0}, steps);
  // Must stop the test on a mismatch, since the loop below expects 80 records, all from this one
  // object.
  ASSERT_EQ(records.size(), 80u);
  std::set<int> samples;
  for (size_t i = 0; i < records.size(); ++i) {
    // The record points at the scatter object's own settings, not at a copy, so the object has to
    // outlive the use of its records.
    EXPECT_EQ(records[i].anim, &scatter->animSettings) << i;
    EXPECT_EQ(settings[i].samples, 4) << i;
    EXPECT_EQ(settings[i].offsetFrom, 320) << i;
    EXPECT_EQ(settings[i].offsetTo, 1920) << i;
    EXPECT_EQ(settings[i].speed, 2.5f) << i;
    // The value of kAnimationSingle, which was written to the block above.
    EXPECT_EQ(settings[i].type, 2) << i;
    EXPECT_EQ(settings[i].fractionalFrames, 1) << i;
    EXPECT_GE(records[i].animSample, 0) << i;
    EXPECT_LT(records[i].animSample, 4) << i;
    samples.insert(records[i].animSample);
  }
  EXPECT_GT(samples.size(), 1u) << "80 instances draw more than one of the four samples";
}

// An object without records beside the one object that has any: the records of that one stay,
// whichever of the two comes first, and a paint object's records follow them.
TEST_F(RenderRecords, AnObjectWithoutRecordsKeepsTheOthers) {
  const struct {
    const char* name;
    int firstCount, secondCount;
    bool painter;
  } cases[] = {
      {"25 then 0", 25, 0, false},
      {"0 then 25", 0, 25, false},
      {"25 then 0, with a paint object", 25, 0, true},
      {"0 then 25, with a paint object", 0, 25, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These are virtual calls, so RenderRecords::SetUp runs and makes a new plane along with the
    // new host.
    TearDown();
    SetUp();
    INode* first = Box("First");
    INode* second = Box("Second");
    INode* painted = Box("Painted");
    Covering(first, c.firstCount, 1);
    Covering(second, c.secondCount, 2);
    if (c.painter) {
      auto* painter = new VerrandorPainter();
      core->CreateObjectNode(painter);
      painter->pblock->SetValue(kPainterObjects, 0, painted, 0);
      // Both instances keep their default values, which place them on entry 0, the Painted node;
      // hence the two records expected for it.
      painter->SetInstances(std::unique_ptr<PaintedInstance[]>(new PaintedInstance[2]), 2);
    }
    std::vector<INode*> order;
    std::map<INode*, int> counts = Frame(&order);
    EXPECT_EQ(counts[first], c.firstCount);
    EXPECT_EQ(counts[second], c.secondCount);
    EXPECT_EQ(counts[painted], c.painter ? 2 : 0);
    if (c.painter) {
      // The order cannot be empty here, since either scatter object gives 25 records and the paint
      // object two more. For "0 then 25" it is Second, then Painted.
      EXPECT_EQ(order.back(), painted) << "the painted instances come last";
    }
  }
}

// A paint object beside a scatter object whose every candidate gives a record: the records of
// the frame take one array, made once with room for the painted ones, not a second array of
// the whole set to copy them into.
TEST_F(RenderRecords, APaintObjectBesideAFullRenderSetTakesNoSecondArray) {
  // Hides the parameter ID of the same name inside this test. Covering is defined outside it and
  // still sets the parameter.
  constexpr int kCount = 20000;
  INode* rock = Box("Rock", 0.1f);
  Covering(rock, kCount, 1);
  auto* painter = new VerrandorPainter();
  core->CreateObjectNode(painter);
  painter->pblock->SetValue(kPainterObjects, 0, rock, 0);
  painter->SetInstances(std::unique_ptr<PaintedInstance[]>(new PaintedInstance[3]), 3);

  // Created once the scene is complete, so that allocations made while building it are not
  // counted.
  failing_allocations::CountedAllocations wholeSets(sizeof(ScatterProxy) * kCount);
  const std::map<INode*, int> counts = Frame();
  // Rock is the source of both objects, so its count is 20000 + 3 = 20003. If candidates were
  // dropped, the allocation count below would say nothing about a full set, so the test stops
  // here.
  ASSERT_EQ(counts.at(rock), kCount + 3) << "every candidate gives a record";
  EXPECT_EQ(wholeSets.Count(), 1);
}

// A painted instance whose transform is not finite, of its own or as its source's scale times
// its own, reaches no renderer: it is left out and counted in one warning, as the scatter
// objects' instances are; the others keep their seeds.
TEST_F(RenderRecords, PaintedInstancesWhoseTransformIsNotFiniteAreLeftOut) {
  INode* rock = Box("Rock");
  INode* huge = Box("Huge");
  // A scale of 1e20 is itself finite in a float. Multiplied by an instance's scale of 1e20 it
  // becomes 1e40, beyond the float maximum of about 3.4e38, and so infinite.
  huge->SetNodeTM(0, ScaleMatrix(Point3(1e20f, 1e20f, 1e20f)));
  auto* painter = new VerrandorPainter();
  core->CreateObjectNode(painter);
  painter->pblock->SetValue(kPainterObjects, 0, rock, 0);
  painter->pblock->SetValue(kPainterObjects, 0, huge, 1);
  Matrix3 notANumber;
  notANumber.SetTrans(Point3(0, std::numeric_limits<float>::quiet_NaN(), 0));
  const Matrix3 large = ScaleMatrix(Point3(1e20f, 1e20f, 1e20f));
  // Sources and transforms: rock, huge source times a large scale, rock, rock with a NaN,
  // huge source with a plain transform.
  const std::pair<int, Matrix3> placed[] = {{0, Matrix3()}, {1, large}, {0, large}, {0, notANumber}, {1, Matrix3()}};
  std::unique_ptr<PaintedInstance[]> instances(new PaintedInstance[5]);
  for (int i = 0; i < 5; ++i) {
    instances[i].sourceIndex = placed[i].first;
    instances[i].tm = placed[i].second;
  }
  painter->SetInstances(std::move(instances), 5);

  const std::vector<ScatterProxy> records = FrameRecords();
  std::vector<int> seeds;
  for (const ScatterProxy& record : records) {
    seeds.push_back(record.seed);
    EXPECT_TRUE(IsFinite(record.tm)) << record.seed;
  }
  // Place 1 overflows in the product and place 3 carries the NaN. Places 2 and 4 each have just
  // one of the two large scales and stay finite. The seeds are places in the array and are not
  // renumbered after an omission.
  EXPECT_EQ(seeds, (std::vector<int>{0, 2, 4}));
  // Adds one for each matching warning. The text is compared in full, so one warning per instance,
  // or another count in the text, would not give 1.
  int warnings = 0;
  for (const LogRecord& entry : Log())
    warnings += entry.type == SYSLOG_WARN &&
                entry.text == "[Verrandor] 2 instances were left out: their transform or colour is not a finite number.";
  EXPECT_EQ(warnings, 1);
}

// Painted instances come after every scatter object's records, paint object after paint object,
// and take no part in collisions: only the visible ones whose source has a node, seeded by
// their place in their array.
TEST_F(RenderRecords, PaintedInstancesFollowTheScatterObjects) {
  INode* rock = Box("Rock", 6.0f);
  INode* tree = Box("Tree", 6.0f);
  Verrandor* scatter = Covering(rock, 60, 1);
  scatter->pblock->SetValue(kGenerateCollisions, 0, 1);
  scatter->pblock->SetValue(kReceiveCollisions, 0, 1);
  auto* painter = new VerrandorPainter();
  core->CreateObjectNode(painter);
  painter->pblock->SetValue(kPainterObjects, 0, tree, 0);
  painter->pblock->SetValue(kPainterObjects, 0, rock, 1);
  // Five instances on one spot: sources 0, 1, 0, 9 (no node), 0 hidden.
  const int sources[] = {0, 1, 0, 9, 0};
  std::unique_ptr<PaintedInstance[]> instances(new PaintedInstance[5]);
  // The transforms are left at their default, which puts all five on one spot. These boxes would
  // collide if painted instances took part, so the three expected records also prove that they do
  // not.
  for (int i = 0; i < 5; ++i) instances[i].sourceIndex = sources[i];
  instances[4].hidden = 1;
  // Ownership of the array passes to the paint object; the local pointer must not be used
  // afterwards.
  painter->SetInstances(std::move(instances), 5);

  const std::vector<ScatterProxy> records = FrameRecords();
  // Guards the subtraction below: the size is unsigned, so fewer than three records would wrap
  // round to a huge count.
  ASSERT_GE(records.size(), 3u);
  const size_t scattered = records.size() - 3;
  EXPECT_LT(scattered, 60u) << "the scatter object thinned itself";
  for (size_t i = 0; i < scattered; ++i) ASSERT_EQ(records[i].node, rock) << i;
  const struct {
    INode* node;
    // Place 3 names entry 9, which has no node, and place 4 is hidden, which leaves places 0, 1
    // and 2 with sources Tree, Rock and Tree.
    int seed;
  } expected[] = {{tree, 0}, {rock, 1}, {tree, 2}};
  for (int k = 0; k < 3; ++k) {
    const ScatterProxy& record = records[scattered + static_cast<size_t>(k)];
    EXPECT_EQ(record.node, expected[k].node) << k;
    EXPECT_EQ(record.seed, expected[k].seed) << k;
    EXPECT_EQ(record.anim, &painter->animSettings) << k;
    EXPECT_EQ(record.instanceColor[1], 0.5f) << k;
  }
}

}  // namespace
}  // namespace verrandor
