// "Collapse to Single Mesh" of a scatter object: the surviving render instances become one mesh
// node, selected alone, source entry by source entry; collisions thin them only when the object
// receives them; the warning's No leaves the scene as it was.
#include <gtest/gtest.h>

#include <vector>

#include "engine/verrandor_params.h"
#include "handoff/scatter_proxy_cache.h"
#include "host/mtl.h"
#include "plugin/paint/painter_test_support.h"
#include "scatter/instance_sets.h"
#include "scatter/scatter_collapse.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "win/win_testing.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

// A scatter object on one worker over a 100 x 100 plane, a box source in entry 3 and a plane
// source in entry 0, both with one standard material.
class ScatterCollapseTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    win_testing::ClearMessageBoxes();
    surface = MakePlane(100, 100, 10);
    box = MakeBox(2, 2, 4, TransMatrix(Point3(0, 0, -300)));
    plane = MakePlane(1, 1, 1, TransMatrix(Point3(30, 0, -300)));
    material = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
        static_cast<Animatable*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
    material->SetName(_M("Stone"));
    box->SetMtl(material);
    plane->SetMtl(material);
    scatter = new Verrandor(1);
    GetCOREInterface()->CreateObjectNode(scatter);
    IParamBlock2* block = scatter->pblock;
    block->SetValue(kNodeMesh, 0, surface);
    block->SetValue(kScatterObjectsNodeList, 0, plane, 0);
    block->SetValue(kScatterObjectsNodeList, 0, box, 3);
    block->SetValue(kCount, 0, 200);
  }
  // The render set as the collapse computes it.
  std::vector<ScatterProxy> RenderSet() {
    const int count = ComputeRenderInstances(*scatter, 0);
    std::vector<ScatterProxy> records(scatter->renderInstances.get(), scatter->renderInstances.get() + count);
    scatter->renderInstances.reset();
    scatter->renderInstanceCount = 0;
    return records;
  }
  // Collapses; the node it made, or null.
  INode* Collapse() {
    INode* root = GetCOREInterface()->GetRootNode();
    const int before = root->NumberOfChildren();
    CollapseToSingleMesh(*scatter);
    return root->NumberOfChildren() > before ? root->GetChildNode(before) : nullptr;
  }
  // The vertices of the records' copies: 4 a plane, 8 a box.
  int VerticesOf(const std::vector<ScatterProxy>& records) const {
    int vertices = 0;
    for (const ScatterProxy& record : records) vertices += record.node == plane ? 4 : 8;
    return vertices;
  }
  static Mesh& MeshOf(INode* node) { return static_cast<TriObject*>(node->GetObjectRef())->GetMesh(); }
  void SetCollisions(int generate, int receive) {
    scatter->pblock->SetValue(kGenerateCollisions, 0, generate);
    scatter->pblock->SetValue(kReceiveCollisions, 0, receive);
    scatter->pblock->SetValue(kCollisionRadius, 0, 400.0f);
  }

  INode *surface = nullptr, *box = nullptr, *plane = nullptr;
  Mtl* material = nullptr;
  Verrandor* scatter = nullptr;
};

TEST_F(ScatterCollapseTest, EverySurvivingInstanceIsCopiedInWorldSpaceEntryByEntry) {
  const std::vector<ScatterProxy> records = RenderSet();
  std::vector<Matrix3> planeTms, boxTms;
  for (const ScatterProxy& record : records) (record.node == plane ? planeTms : boxTms).push_back(record.tm);
  ASSERT_GT(planeTms.size(), 10u);
  ASSERT_GT(boxTms.size(), 10u);
  GetCOREInterface()->SelectNode(surface);

  INode* node = Collapse();
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(win_testing::MessageBoxesShown().empty());
  EXPECT_EQ(scatter->renderInstances, nullptr) << "the render set is freed";
  EXPECT_EQ(scatter->renderInstanceCount, 0);
  EXPECT_TRUE(scatter->IsOn()) << "the scatter object is left as it was";
  Interface* core = GetCOREInterface();
  ASSERT_EQ(core->GetSelNodeCount(), 1);
  EXPECT_EQ(core->GetSelNode(0), node) << "the new node alone is selected";
  EXPECT_EQ(node->GetNodeTM(0), Matrix3());

  // Entry 0 (the plane, 4 vertices, 2 faces) first, then entry 3 (the box, 8 and 12).
  Mesh planeMesh, boxMesh;
  BuildPlaneMesh(planeMesh, 1, 1, 1, 1);
  BuildBoxMesh(boxMesh, 2, 2, 4);
  const Mesh& mesh = MeshOf(node);
  const int planeVerts = 4 * static_cast<int>(planeTms.size());
  ASSERT_EQ(mesh.getNumVerts(), planeVerts + 8 * static_cast<int>(boxTms.size()));
  ASSERT_EQ(mesh.getNumFaces(), 2 * static_cast<int>(planeTms.size()) + 12 * static_cast<int>(boxTms.size()));
  EXPECT_LT((mesh.getVert(4 + 3) - planeMesh.getVert(3) * planeTms[1]).Length(), 1e-3f);
  EXPECT_LT((mesh.getVert(planeVerts + 8 * 2 + 5) - boxMesh.getVert(5) * boxTms[2]).Length(), 1e-3f);

  // One material for both sources: one sub-material; channel 1 holds the planes' coordinates.
  auto* multi = dynamic_cast<MultiMtl*>(node->GetMtl());
  ASSERT_NE(multi, nullptr);
  ASSERT_EQ(multi->NumSubMtls(), 1);
  EXPECT_EQ(multi->GetSubMtl(0), material);
  EXPECT_EQ(Utf8String(multi->GetSubMtlSlotName(0)), "Stone");
  ASSERT_TRUE(mesh.mapSupport(1));
  EXPECT_EQ(mesh.getNumMapVerts(1), planeVerts + (boxMesh.mapSupport(1) ? boxMesh.getNumMapVerts(1) * static_cast<int>(boxTms.size()) : 0));
}

TEST_F(ScatterCollapseTest, ANodeInTwoEntriesIsCopiedOnceUnderTheFirst) {
  // The plane in entries 0 and 5, the box in entries 1 and 3: each instance is copied once,
  // under the first entry that holds its node, so the planes (entry 0) come before the boxes
  // (entry 1).
  IParamBlock2* block = scatter->pblock;
  block->SetValue(kScatterObjectsNodeList, 0, plane, 5);
  block->SetValue(kScatterObjectsNodeList, 0, box, 1);
  block->SetValue(kCount, 0, 20);
  const std::vector<ScatterProxy> records = RenderSet();
  std::vector<Matrix3> planeTms, boxTms;
  for (const ScatterProxy& record : records) (record.node == plane ? planeTms : boxTms).push_back(record.tm);
  ASSERT_GT(planeTms.size(), 2u);
  ASSERT_GT(boxTms.size(), 2u);

  INode* node = Collapse();
  ASSERT_NE(node, nullptr);
  const Mesh& mesh = MeshOf(node);
  const int planeVerts = 4 * static_cast<int>(planeTms.size());
  ASSERT_EQ(mesh.getNumVerts(), planeVerts + 8 * static_cast<int>(boxTms.size()));
  EXPECT_EQ(mesh.getNumFaces(), 2 * static_cast<int>(planeTms.size()) + 12 * static_cast<int>(boxTms.size()));
  // Entry 0's planes first, then entry 1's boxes, in the order of the render set.
  Mesh planeMesh, boxMesh;
  BuildPlaneMesh(planeMesh, 1, 1, 1, 1);
  BuildBoxMesh(boxMesh, 2, 2, 4);
  EXPECT_LT((mesh.getVert(0) - planeMesh.getVert(0) * planeTms[0]).Length(), 1e-3f);
  EXPECT_LT((mesh.getVert(planeVerts + 8 * 1 + 6) - boxMesh.getVert(6) * boxTms[1]).Length(), 1e-3f);
}

TEST_F(ScatterCollapseTest, CollisionsRemoveInstancesOnlyWhenTheObjectReceivesThem) {
  painter_test::AddCollisionObject(20.0f);
  const int unthinned = VerticesOf(RenderSet());
  for (const auto& c : painter_test::kCollisionSwitchCases) {
    SCOPED_TRACE(testing::Message() << "generate " << c.generate << ", receive " << c.receive);
    SetCollisions(c.generate, c.receive);
    INode* node = Collapse();
    ASSERT_NE(node, nullptr);
    // The render keeps the same survivors.
    ScatterProxyCache& cache = TheScatterProxyCache();
    cache.Calculate(0);
    const int rendered = VerticesOf({cache.records.get(), cache.records.get() + cache.count});
    cache.Release();
    EXPECT_EQ(MeshOf(node).getNumVerts(), rendered);
    if (c.thinned)
      EXPECT_LT(rendered, unthinned);
    else
      EXPECT_EQ(rendered, unthinned);
  }
}

TEST_F(ScatterCollapseTest, NoToTheWarningLeavesTheSceneAsItWas) {
  scatter->pblock->SetValue(kCount, 0, 20000);  // about 10000 boxes of 8 vertices
  GetCOREInterface()->SelectNode(surface);
  const int nodes = GetCOREInterface()->GetRootNode()->NumberOfChildren();
  win_testing::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Collapse(), nullptr);
  ASSERT_EQ(win_testing::MessageBoxesShown().size(), 1u);
  EXPECT_EQ(win_testing::MessageBoxesShown()[0].text.rfind("Warning!\n\nTotal face count: ", 0), 0u);
  EXPECT_EQ(GetCOREInterface()->GetRootNode()->NumberOfChildren(), nodes);
  EXPECT_EQ(GetCOREInterface()->GetSelNode(0), surface) << "the selection is kept";
  EXPECT_EQ(scatter->renderInstances, nullptr);
}

TEST_F(ScatterCollapseTest, TheButtonCollapsesOnlyWhileTheRolloutsAreOpen) {
  Interface* core = GetCOREInterface();
  INode* root = core->GetRootNode();
  VerrandorBaseDlgProc* proc = GetVerrandorBaseDlgProc();
  proc->SetThing(scatter);
  const int before = root->NumberOfChildren();
  proc->DlgProc(0, nullptr, nullptr, WM_COMMAND, kCollapseButton, 0);
  EXPECT_EQ(root->NumberOfChildren(), before) << "closed rollouts: nothing";

  scatter->BeginEditParams(core, 0, nullptr);
  proc->DlgProc(0, nullptr, nullptr, WM_COMMAND, kCollapseButton, 0);
  scatter->EndEditParams(core, 0, nullptr);
  ASSERT_EQ(root->NumberOfChildren(), before + 1);
  EXPECT_NE(dynamic_cast<TriObject*>(root->GetChildNode(before)->GetObjectRef()), nullptr);
}

}  // namespace
}  // namespace verrandor
