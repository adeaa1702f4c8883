// "Convert to VerrandorPainter": a scatter object's render instances become a paint object's
// instances beside it, the scatter object is switched off; collisions thin the instances as the
// render does; instances of nodes no longer in the table are dropped.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/verrandor_params.h"
#include "handoff/scatter_proxy_cache.h"
#include "painter_test_support.h"
#include "plugin/class_ids.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"
#include "support/failing_allocations.h"

namespace verrandor {
namespace {

using painter_test::Near;
using painter_test::PainterTest;

// A scatter object on one worker over a 100 x 100 plane, with box sources in entries 0 and 3.
class ConversionTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    surface = MakePlane(100, 100, 10);
    sources[0] = MakeBox(2, 2, 4);
    sources[0]->SetNodeTM(0, ScaleMatrix(Point3(2, 2, 2)) * TransMatrix(Point3(0, 0, -300)));
    sources[0]->SetObjOffsetTM(TransMatrix(Point3(0, 0, 1)));
    sources[1] = MakeBox(1, 1, 1, TransMatrix(Point3(30, 0, -300)));
    scatter = new Verrandor(1);
    scatterNode = GetCOREInterface()->CreateObjectNode(scatter);
    scatterNode->SetNodeTM(0, RotateZMatrix(0.3f) * TransMatrix(Point3(5, 6, 7)));
    IParamBlock2* block = scatter->pblock;
    block->SetValue(kNodeMesh, 0, surface);
    block->SetValue(kScatterObjectsNodeList, 0, sources[0], 0);
    block->SetValue(kScatterObjectsNodeList, 0, sources[1], 3);
    block->SetValue(kScatterObjectPercent, 0, 3.5f, 0);
    block->SetValue(kScatterObjectPercent, 0, 200.0f, 3);
    block->SetValue(kCount, 0, 300);
  }
  // The painter the conversion made (the newest live object).
  static VerrandorPainter* Converted() {
    if (objectListHead == nullptr || objectListHead->ClassID() != VERRANDOR_PAINTER_CLASS_ID) return nullptr;
    return static_cast<VerrandorPainter*>(objectListHead);
  }
  // The render set as the renderers get it, through the proxy cache.
  static int RenderedCount() {
    ScatterProxyCache& cache = TheScatterProxyCache();
    cache.Calculate(0);
    const int count = cache.count;
    cache.Release();
    return count;
  }
  void SetCollisions(int generate, int receive) {
    scatter->pblock->SetValue(kGenerateCollisions, 0, generate);
    scatter->pblock->SetValue(kReceiveCollisions, 0, receive);
    scatter->pblock->SetValue(kCollisionRadius, 0, 400.0f);
  }

  INode* surface = nullptr;
  INode* sources[2] = {};
  Verrandor* scatter = nullptr;
  INode* scatterNode = nullptr;
};

TEST_F(ConversionTest, TheInstancesTablesAndSurfaceMoveToAPainterBesideTheSwitchedOffScatter) {
  const int count = ComputeRenderInstances(*scatter, 0);
  ASSERT_GT(count, 100);
  std::vector<ScatterProxy> rendered(scatter->renderInstances.get(), scatter->renderInstances.get() + count);
  scatter->renderInstances.reset();
  scatter->renderInstanceCount = 0;
  // DummySize as set, while the value cached by the last redraw is an older one.
  scatter->pblock->SetValue(kDummySize, 0, 6.0f);
  scatter->cachedDummySize = 50.0f;

  scatter->ConvertToPainter();
  VerrandorPainter* painter = Converted();
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(scatter->renderInstances, nullptr);
  EXPECT_EQ(scatter->renderInstanceCount, 0);
  EXPECT_FALSE(scatter->IsOn());

  ASSERT_EQ(painter->instanceCount, count);
  for (int i = 0; i < count; ++i) {
    const PaintedInstance& instance = painter->instances[i];
    const int entry = rendered[i].node == sources[0] ? 0 : 3;
    ASSERT_EQ(instance.sourceIndex, entry) << i;
    ASSERT_TRUE(Near(painter->sourceSlots[entry].offsetTm * instance.tm, rendered[i].tm, 1e-3f)) << i;
    ASSERT_EQ(instance.random, rendered[i].seed) << i;
    ASSERT_EQ(instance.reserved[0] + instance.reserved[1] + instance.reserved[2], 3.0f) << i;
    ASSERT_EQ(instance.selected + instance.hidden, 0) << i;
  }

  IParamBlock2* block = painter->pblock;
  EXPECT_EQ(block->GetINode(kPainterObjects, 0, 0), sources[0]);
  EXPECT_EQ(block->GetINode(kPainterObjects, 0, 3), sources[1]);
  EXPECT_EQ(block->GetINode(kPainterObjects, 0, 1), nullptr);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 0), 3.5f);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 3), 200.0f) << "copied unchanged";
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 1), 1.0f) << "empty entries too";
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterCollisionRate, 0, 3), 100.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterCollisionRate, 0, 150), 100.0f);
  EXPECT_EQ(block->GetINode(kPainterSurfaces, 0, 0), surface);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterDummySize), 3.0f);
  EXPECT_EQ(painter->sourceSlots[0].node, sources[0]) << "the slots are refreshed";

  Interface* core = GetCOREInterface();
  ASSERT_EQ(core->GetSelNodeCount(), 1);
  INode* painterNode = core->GetSelNode(0);
  EXPECT_EQ(painterNode->GetObjectRef(), painter);
  EXPECT_TRUE(Near(painterNode->GetNodeTM(0), RotateZMatrix(0.3f) * TransMatrix(Point3(5 + 24, 6, 7))))
      << "4 icon sizes further along world X";
}

TEST_F(ConversionTest, CollisionsRemoveInstancesOnlyFromAnObjectThatReceivesThem) {
  const int all = ComputeRenderInstances(*scatter, 0);
  scatter->renderInstances.reset();
  scatter->renderInstanceCount = 0;
  SetCollisions(1, 1);
  const int survivors = RenderedCount();  // before any painter joins the render
  ASSERT_LT(survivors, all) << "the instances overlap";

  SetCollisions(1, 0);
  scatter->ConvertToPainter();
  EXPECT_EQ(Converted()->instanceCount, all) << "generating only";
  scatter->SetOn(1);
  SetCollisions(0, 1);
  scatter->ConvertToPainter();
  EXPECT_EQ(Converted()->instanceCount, all) << "receiving, but nothing generates";

  scatter->SetOn(1);
  SetCollisions(1, 1);
  scatter->ConvertToPainter();
  EXPECT_EQ(Converted()->instanceCount, survivors) << "the survivors of the render";
}

TEST_F(ConversionTest, InstancesOfNodesNoLongerInTheTableOrRemovedAreDropped) {
  const int count = ComputeRenderInstances(*scatter, 0);
  scatter->pblock->SetValue(kScatterObjectsNodeList, 0, static_cast<INode*>(nullptr), 3);
  std::unique_ptr<int32_t[]> removed(new int32_t[static_cast<size_t>(count)]());
  int entry0 = 0, flagged = 0;
  for (int k = 0; k < count; ++k) {
    if (scatter->renderInstances[k].node != sources[0]) continue;
    if (k % 3 == 0) {
      removed[k] = 1;
      ++flagged;
    }
    ++entry0;
  }
  VerrandorPainter* painter = MakePainter();
  painter->ConvertFromScatter(*scatter, removed.get());
  EXPECT_EQ(painter->instanceCount, entry0 - flagged);
  for (int32_t i = 0; i < painter->instanceCount; ++i) ASSERT_EQ(painter->instances[i].sourceIndex, 0);
  scatter->renderInstances.reset();
  scatter->renderInstanceCount = 0;
}

// A large set is converted where it lies: the render records' storage becomes the painter's
// instances, with no second array of the whole set beside it.
TEST_F(ConversionTest, TheInstancesTakeOverTheRenderSetsStorage) {
  scatter->pblock->SetValue(kCount, 0, 30000);
  const int count = ComputeRenderInstances(*scatter, 0);
  ASSERT_GT(count, 25000);
  scatter->renderInstances.reset();
  scatter->renderInstanceCount = 0;

  failing_allocations::CountedAllocations wholeSets(sizeof(PaintedInstance) * static_cast<size_t>(count));
  scatter->ConvertToPainter();
  ASSERT_NE(Converted(), nullptr);
  EXPECT_EQ(Converted()->instanceCount, count);
  EXPECT_EQ(wholeSets.Count(), 1) << "the render set alone";
}

// Taking the source's offset out of a record can overflow: that instance is left out and
// counted in one warning, as the renderers leave such instances out, and no painter holds a
// record its saved scene would not load with.
TEST_F(ConversionTest, AnInstanceWhoseTransformOverflowsIsLeftOut) {
  ComputeRenderInstances(*scatter, 0);  // refreshes the source entries
  scatter->sourceEntries[0].offsetTm = ScaleMatrix(Point3(0.5f, 0.5f, 0.5f));
  scatter->renderInstances = AllocateRecords<ScatterProxy>(3);
  scatter->renderInstanceCount = 3;
  const Matrix3 tms[] = {Matrix3(), ScaleMatrix(Point3(3e38f, 3e38f, 3e38f)), TransMatrix(Point3(1, 2, 3))};
  for (int k = 0; k < 3; ++k) {
    ScatterProxy record;
    record.tm = tms[k];
    record.node = sources[0];
    record.seed = 10 + k;
    std::construct_at(&scatter->renderInstances[k], record);
  }
  GetCOREInterface()->Log()->Clear();
  VerrandorPainter* painter = MakePainter();
  painter->ConvertFromScatter(*scatter, nullptr);
  ASSERT_EQ(painter->instanceCount, 2);
  EXPECT_EQ(painter->instances[0].random, 10);
  EXPECT_EQ(painter->instances[1].random, 12);
  int warnings = 0;
  for (const LogRecord& entry : Log())
    warnings += entry.type == SYSLOG_WARN &&
                entry.text == "[Verrandor] 1 instances were left out: their transform or colour is not a finite number.";
  EXPECT_EQ(warnings, 1);
}

TEST_F(ConversionTest, WithNothingToScatterAnEmptyPainterIsMade) {
  scatter->pblock->SetValue(kNodeMesh, 0, static_cast<INode*>(nullptr));
  scatter->ConvertToPainter();
  VerrandorPainter* painter = Converted();
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->instanceCount, 0);
  EXPECT_FALSE(scatter->IsOn());
  EXPECT_EQ(GetCOREInterface()->GetSelNode(0)->GetObjectRef(), painter);
}

}  // namespace
}  // namespace verrandor
