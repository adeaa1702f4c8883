// "Generate Objects": scene nodes from the instances of the selected, active scatter objects
// (after collisions, numbered across objects) and paint objects (numbered on one counter), each
// instancing its source node's object with its material at the instance's transform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/verrandor_params.h"
#include "handoff/scatter_proxy_cache.h"
#include "host/mtl.h"
#include "scatter/instance_sets.h"
#include "utility_test_support.h"

namespace verrandor {
namespace {

using painter_test::Near;
using painter_test::UtilityPanelTest;

// Drives generation from the outside: a test builds scatter or paint nodes, Generate() selects
// some of them and presses the button, and Named() reads back the names of the nodes that appeared
// under the root. The expected counts come from Instances(), which asks the engine itself, so the
// tests hold whatever number of instances the engine makes of the candidates.
class GenerationTest : public UtilityPanelTest {
 protected:
  void SetUp() override {
    UtilityPanelTest::SetUp();
    surface = MakePlane(100, 100, 10);
    rock = MakeBox(2, 2, 2, TransMatrix(Point3(0, 0, -300)));
    rock->SetName(_M("Rock"));
    // The host returns an untyped pointer, so it is cast to Animatable first and then down to Mtl
    // one class at a time; a direct cast from the untyped pointer would be wrong if the bases lay
    // at different offsets.
    stone = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
        static_cast<Animatable*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
    rock->SetMtl(stone);
  }
  // A scatter object of `count` candidates of the rock over the plane.
  INode* Scatter(int count, Verrandor** out = nullptr) {
    Verrandor* scatter = nullptr;
    INode* node = MakeScatterNode(&scatter);
    scatter->pblock->SetValue(kNodeMesh, 0, surface);
    scatter->pblock->SetValue(kScatterObjectsNodeList, 0, rock, 0);
    scatter->pblock->SetValue(kCount, 0, count);
    if (out) *out = scatter;
    return node;
  }
  // Evaluates the scatter at time 0 for its number of records, then drops the array and its count
  // together, so that no render state is left on the object when the button is pressed.
  static int Instances(Verrandor& scatter) {
    const int count = ComputeRenderInstances(scatter, 0);
    scatter.renderInstances.reset();
    scatter.renderInstanceCount = 0;
    return count;
  }
  // Replaces the selection with just these nodes before the button reads it; an empty list presses
  // the button with nothing selected.
  void Generate(std::initializer_list<INode*> selected) {
    GetCOREInterface()->ClearNodeSelection();
    for (INode* node : selected) GetCOREInterface()->SelectNode(node, 0);
    Open();
    Press(kUtilGenerateButton);
  }
  // The names of the nodes whose names begin with the prefix, in creation order.
  static std::vector<std::string> Named(const std::string& prefix) {
    // Looks at the root's direct children only, so a node attached below another one would not be
    // found. The search from position 0 matches the beginning of the name alone:
    // "VerrandorObject_" does not find "VerrandorPainterObject_Rock_0".
    std::vector<std::string> names;
    INode* root = GetCOREInterface()->GetRootNode();
    for (int i = 0; i < root->NumberOfChildren(); ++i) {
      const std::string name = Utf8String(root->GetChildNode(i)->GetName());
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
  }
  // The upper bound is left out: from 0 to 3 gives the prefix followed by 0, 1 and 2.
  static std::vector<std::string> Numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> names;
    for (int k = from; k < to; ++k) names.push_back(prefix + std::to_string(k));
    return names;
  }

  INode *surface = nullptr, *rock = nullptr;
  Mtl* stone = nullptr;
};

// The second object's numbers go on where the first one's end: with 30 and 12 instances the names
// would run from 0 to 41.
TEST_F(GenerationTest, EveryInstanceOfTheSelectedScattersBecomesANodeNumberedAcrossThem) {
  Verrandor *first = nullptr, *second = nullptr;
  INode* firstNode = Scatter(30, &first);
  INode* secondNode = Scatter(12, &second);
  second->pblock->SetValue(kSeed, 0, 7);
  const int firstCount = Instances(*first), secondCount = Instances(*second);
  // Without these lower bounds two empty scatters would pass the comparison of names with nothing
  // generated.
  ASSERT_GT(firstCount, 5);
  ASSERT_GT(secondCount, 2);
  // Taken before generating: new nodes go to the end of the root's children, so the old count is
  // the index of the first one made.
  const int nodesBefore = GetCOREInterface()->GetRootNode()->NumberOfChildren();

  Generate({firstNode, secondNode});
  EXPECT_EQ(Named("VerrandorObject_"), Numbered("VerrandorObject_Rock_", 0, firstCount + secondCount));
  INode* root = GetCOREInterface()->GetRootNode();
  INode* made = root->GetChildNode(nodesBefore);
  EXPECT_EQ(made->GetObjectRef(), rock->GetObjectRef()) << "an instance of the source's object";
  EXPECT_EQ(made->GetMtl(), stone);
  // Instances() has dropped the records, so they are computed again to compare record 0 with the
  // first node; they are released again below.
  ComputeRenderInstances(*first, 0);
  EXPECT_TRUE(Near(made->GetNodeTM(0), first->renderInstances[0].tm));
  first->renderInstances.reset();
  first->renderInstanceCount = 0;
  EXPECT_TRUE(first->IsOn() && second->IsOn()) << "the objects stay as they were";
  EXPECT_EQ(GetCOREInterface()->GetSelNodeCount(), 2) << "nothing new is selected";
}

TEST_F(GenerationTest, OnlySelectedActiveScattersCountEachOnce) {
  Verrandor* scatter = nullptr;
  INode* node = Scatter(20, &scatter);
  INode* instanceNode = GetCOREInterface()->CreateObjectNode(scatter);  // a second node of the object
  const int count = Instances(*scatter);
  Verrandor* unselected = nullptr;
  // Selected by neither call; its instances would raise the total above the count if the selection
  // were ignored.
  Scatter(20, &unselected);

  Generate({node, instanceNode});
  EXPECT_EQ(Named("VerrandorObject_").size(), static_cast<size_t>(count)) << "generated once";

  GetCOREInterface()->CloseUtility();
  // The nodes of the first run stay in the scene, so the total must remain at the count: a second
  // generation would show as a larger number.
  scatter->SetOn(0);
  Generate({node});
  EXPECT_EQ(Named("VerrandorObject_").size(), static_cast<size_t>(count)) << "an object that is off gives nothing";
  Generate({});
  EXPECT_EQ(Named("VerrandorObject_").size(), static_cast<size_t>(count));
}

TEST_F(GenerationTest, CollisionsRemoveInstancesOfReceivingObjectsLeavingGapsInTheNumbers) {
  Verrandor* scatter = nullptr;
  INode* node = Scatter(300, &scatter);
  painter_test::AddCollisionObject(30.0f);
  const int count = Instances(*scatter);
  for (const auto& c : painter_test::kCollisionSwitchCases) {
    SCOPED_TRACE(testing::Message() << "generate " << c.generate << ", receive " << c.receive);
    // Clears the nodes of the previous case, so that the names read below belong to this one.
    // Named() returns a list of its own, which the deletions do not disturb.
    for (const std::string& name : Named("VerrandorObject_"))
      GetCOREInterface()->DeleteNode(GetCOREInterface()->GetINodeByName(HostString(name).c_str()));
    scatter->pblock->SetValue(kGenerateCollisions, 0, c.generate);
    scatter->pblock->SetValue(kReceiveCollisions, 0, c.receive);
    GetCOREInterface()->CloseUtility();
    Generate({node});
    const std::vector<std::string> names = Named("VerrandorObject_");
    // Where the switches remove nothing, each record has its node and the numbers run without a
    // break.
    if (!c.thinned) {
      EXPECT_EQ(names, Numbered("VerrandorObject_Rock_", 0, count));
      continue;
    }
    ASSERT_LT(names.size(), static_cast<size_t>(count));
    ASSERT_FALSE(names.empty());
    // The render's own path, with the same switches at time 0, gives the number of instances that
    // must have become nodes.
    ScatterProxyCache& cache = TheScatterProxyCache();
    cache.Calculate(0);
    EXPECT_EQ(names.size(), static_cast<size_t>(cache.count)) << "the render's survivors";
    cache.Release();
    // The numbers are the records' places: rising, below the record count, with gaps.
    int previous = -1;
    bool gap = false;
    for (const std::string& name : names) {
      const int number = std::stoi(name.substr(std::string("VerrandorObject_Rock_").size()));
      EXPECT_GT(number, previous);
      EXPECT_LT(number, count);
      // A step of more than one is a gap: after 0 and 1, the number 3 is above 1 + 1. As the
      // search starts from -1, a first number above 0 counts too.
      gap |= number > previous + 1;
      previous = number;
    }
    EXPECT_TRUE(gap);
  }
}

// The first painter is selected through two nodes but must count once: taken twice, it would use
// up 0 to 5 and the second painter would start at 6 instead of 3. The painter that is off comes
// last and would have added number 7.
TEST_F(GenerationTest, PaintedInstancesCountOnOneNumberAcrossPainters) {
  VerrandorPainter *first = nullptr, *second = nullptr, *off = nullptr;
  INode* firstNode = MakePainterNode(&first);
  INode* secondNode = MakePainterNode(&second);
  INode* offNode = MakePainterNode(&off);
  INode* sharedNode = GetCOREInterface()->CreateObjectNode(first);  // first painter, a second node
  for (VerrandorPainter* painter : {first, second, off}) SetSources(*painter, {{2, rock}});
  PaintedInstance hidden = Instance(2, TransMatrix(Point3(5, 0, 0)));
  hidden.hidden = 1;
  SetInstances(*first, {Instance(2, TransMatrix(Point3(1, 0, 0))), hidden, Instance(250)});
  SetInstances(*second, {Instance(2), Instance(7), Instance(2), Instance(2, TransMatrix(Point3(0, 9, 0)))});
  SetInstances(*off, {Instance(2)});
  off->SetOn(0);

  Generate({firstNode, sharedNode, secondNode, offNode});
  // 0 and 1 (hidden too), 2 names no slot; the second painter's 3 .. 6 but 4, whose slot is empty.
  EXPECT_EQ(Named("VerrandorPainterObject_"),
            (std::vector<std::string>{"VerrandorPainterObject_Rock_0", "VerrandorPainterObject_Rock_1",
                                      "VerrandorPainterObject_Rock_3", "VerrandorPainterObject_Rock_5",
                                      "VerrandorPainterObject_Rock_6"}));
  INode* last = GetCOREInterface()->GetINodeByName(_M("VerrandorPainterObject_Rock_6"));
  ASSERT_NE(last, nullptr);
  // The source slot's offset applies first, then the instance's own transform. The first painter's
  // slot serves for the comparison because both painters were given the same source in slot 2.
  EXPECT_TRUE(Near(last->GetNodeTM(0), first->sourceSlots[2].offsetTm * TransMatrix(Point3(0, 9, 0))));
  EXPECT_EQ(last->GetObjectRef(), rock->GetObjectRef());
  EXPECT_EQ(last->GetMtl(), stone);
  EXPECT_EQ(first->instanceCount, 3) << "the painters stay as they were";
}

// A painted instance whose transform, its source's scale times its own, is not finite makes no
// node (a scene holding it would not load again): it is left out and counted in one warning,
// and its number stays used.
TEST_F(GenerationTest, APaintedInstanceWhoseTransformIsNotFiniteMakesNoNode) {
  // Each scale is finite by itself, but 1e20 times 1e20 is 1e40, above the largest float of about
  // 3.4e38, so only the middle instance's product overflows to infinity.
  rock->SetNodeTM(0, ScaleMatrix(Point3(1e20f, 1e20f, 1e20f)));
  VerrandorPainter* painter = nullptr;
  INode* node = MakePainterNode(&painter);
  SetSources(*painter, {{0, rock}});
  SetInstances(*painter, {Instance(0), Instance(0, ScaleMatrix(Point3(1e20f, 1e20f, 1e20f))), Instance(0)});
  Generate({node});
  EXPECT_EQ(Named("VerrandorPainterObject_"),
            (std::vector<std::string>{"VerrandorPainterObject_Rock_0", "VerrandorPainterObject_Rock_2"}));
  int warnings = 0;
  for (const LogRecord& entry : Log())
    warnings += entry.type == SYSLOG_WARN &&
                entry.text == "[Verrandor] 1 instances were left out: their transform or colour is not a finite number.";
  EXPECT_EQ(warnings, 1);
}

// The number follows the name, so a name cut at some fixed length would lose its end or the "_0"
// behind it.
TEST_F(GenerationTest, ALongSourceNameIsKeptWhole) {
  const std::string longName(2000, 'x');
  rock->SetName(HostString(longName).c_str());
  VerrandorPainter* painter = nullptr;
  INode* node = MakePainterNode(&painter);
  SetSources(*painter, {{0, rock}});
  SetInstances(*painter, {Instance(0)});
  Generate({node});
  EXPECT_EQ(Named("VerrandorPainterObject_"), std::vector<std::string>{"VerrandorPainterObject_" + longName + "_0"});
}

}  // namespace
}  // namespace verrandor
