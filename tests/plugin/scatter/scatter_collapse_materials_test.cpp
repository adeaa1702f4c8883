// The materials of "Collapse to Single Mesh" of a scatter object: every source entry with a
// mesh gives its material to the list, in entry order, whether or not any copy of it is made.
#include <gtest/gtest.h>

#include <vector>

#include "engine/verrandor_params.h"
#include "host/mtl.h"
#include "plugin/paint/painter_test_support.h"
#include "scatter/instance_sets.h"
#include "scatter/scatter_collapse.h"
#include "scatter/verrandor.h"
#include "win/win_testing.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

class ScatterCollapseMaterialsTest : public PainterTest {
 protected:
  static Mtl* Standard(const char* name) {
    auto* material = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
        static_cast<Animatable*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
    material->SetName(HostString(name));
    return material;
  }
};

TEST_F(ScatterCollapseMaterialsTest, ASourceWithoutCopiesStillGivesItsMaterial) {
  win_testing::ClearMessageBoxes();
  INode* surface = MakePlane(100, 100, 10);
  // Entry 0: a plane of weight 0, never chosen; entry 3: a box.
  INode* plane = MakePlane(1, 1, 1, TransMatrix(Point3(30, 0, -300)));
  INode* box = MakeBox(2, 2, 4, TransMatrix(Point3(0, 0, -300)));
  Mtl* moss = Standard("Moss");
  Mtl* stone = Standard("Stone");
  plane->SetMtl(moss);
  box->SetMtl(stone);
  auto* scatter = new Verrandor(1);
  GetCOREInterface()->CreateObjectNode(scatter);
  IParamBlock2* block = scatter->pblock;
  block->SetValue(kNodeMesh, 0, surface);
  block->SetValue(kScatterObjectsNodeList, 0, plane, 0);
  block->SetValue(kScatterObjectPercent, 0, 0.0f, 0);
  block->SetValue(kScatterObjectsNodeList, 0, box, 3);
  block->SetValue(kCount, 0, 50);

  const int count = ComputeRenderInstances(*scatter, 0);
  int boxes = 0;
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(scatter->renderInstances[i].node, box) << "the plane is never chosen";
    ++boxes;
  }
  scatter->renderInstances.reset();
  scatter->renderInstanceCount = 0;
  ASSERT_GT(boxes, 0);

  INode* root = GetCOREInterface()->GetRootNode();
  const int before = root->NumberOfChildren();
  CollapseToSingleMesh(*scatter);
  ASSERT_EQ(root->NumberOfChildren(), before + 1);
  INode* node = root->GetChildNode(before);
  const Mesh& mesh = static_cast<TriObject*>(node->GetObjectRef())->GetMesh();
  ASSERT_EQ(mesh.getNumVerts(), 8 * boxes) << "only boxes are copied";
  ASSERT_EQ(mesh.getNumFaces(), 12 * boxes);

  // Moss came first, from entry 0 without copies; the boxes' faces point at Stone, 1.
  auto* multi = dynamic_cast<MultiMtl*>(node->GetMtl());
  ASSERT_NE(multi, nullptr);
  ASSERT_EQ(multi->NumSubMtls(), 2);
  EXPECT_EQ(multi->GetSubMtl(0), moss);
  EXPECT_EQ(multi->GetSubMtl(1), stone);
  for (int f = 0; f < mesh.getNumFaces(); ++f) ASSERT_EQ(mesh.faces()[f].getMatID(), 1) << f;
}

}  // namespace
}  // namespace verrandor
