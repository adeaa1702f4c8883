#include "engine/prepared_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context_test_support.h"
#include "counting_surface.h"
#include "engine/verrandor_params.h"
#include "host/host_maps.h"
#include "host/texmap.h"
#include "scatter/instance_sets.h"
#include "support/failing_allocations.h"

namespace verrandor {
namespace {

using test_scene::CountingSurface;

class PreparedTargetTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    surface = new CountingSurface;
    node = NodeOf(surface);
    Set(kNodeMesh, node);
  }

  // Builds a context at t and answers how many conversions it took.
  int BuildCounting(ScopedContext& scoped, TimeValue t = 0) {
    const int before = surface->conversions;
    EXPECT_EQ(Build(scoped, 0, t), 1);
    return surface->conversions - before;
  }

  CountingSurface* surface = nullptr;
  INode* node = nullptr;
};

// Each computation gets the surface as it is at its time: an edit of the mesh, a move of its
// node or of the node's parent, and a time outside the object's validity each make it anew; a
// change of the scatter object's own settings, or none at all, reuses what was made.
TEST_F(PreparedTargetTest, TargetIsMadeAnewAfterEveryChangeAndOnlyThen) {
  INode* parent = MakeBox(1, 1, 1);
  const struct Step {
    const char* what;
    std::function<void()> change;
    TimeValue t;
    int conversions;
    Point3 max;
    double twiceTheArea;
  } steps[] = {
      {"first computation", [] {}, 0, 1, {10, 10, 0}, 200},
      {"nothing changed", [] {}, 0, 0, {10, 10, 0}, 200},
      {"Count changed", [&] { Set(kCount, 7); }, 0, 0, {10, 10, 0}, 200},
      {"mesh edited", [&] { surface->Resize(20); }, 0, 1, {20, 20, 0}, 800},
      {"node moved", [&] { node->SetNodeTM(0, TransMatrix(Point3(0, 0, 5))); }, 0, 1,
       {20, 20, 5}, 800},
      {"parent moved",
       [&] {
         parent->AttachChild(node);
         parent->SetNodeTM(0, TransMatrix(Point3(100, 0, 0)));
       },
       0, 1, {120, 20, 5}, 800},
      {"another time, object not animated", [] {}, 320, 0, {120, 20, 5}, 800},
      {"object animated", [&] { surface->Animate(); }, 0, 1, {120, 20, 5}, 800},
      {"another time", [] {}, 320, 1, {120, 20, 7}, 800},
      {"that time again", [] {}, 320, 0, {120, 20, 7}, 800},
  };
  for (const Step& step : steps) {
    step.change();
    ScopedContext scoped;
    EXPECT_EQ(BuildCounting(scoped, step.t), step.conversions) << step.what;
    EXPECT_EQ(scoped.context.mesh.getBoundingBox().Max(), step.max) << step.what;
    EXPECT_DOUBLE_EQ(scoped.context.faceTable.total, step.twiceTheArea) << step.what;
    ASSERT_NE(scoped.context.faceCorners, nullptr) << step.what;
    EXPECT_EQ(scoped.context.faceCorners[2], step.max) << step.what << ": face 0, corner 2";
  }
}

// Another surface picked, or the surface's node deleted: the target follows the block.
TEST_F(PreparedTargetTest, TargetFollowsTheNodeTheBlockNames) {
  {
    ScopedContext scoped;
    EXPECT_EQ(BuildCounting(scoped), 1);
  }
  INode* other = MakePlane(4, 4);
  Set(kNodeMesh, other);
  {
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1);
    EXPECT_EQ(scoped.context.targetNode, other);
    EXPECT_EQ(scoped.context.mesh.getBoundingBox().Max(), Point3(2, 2, 0));
  }
  Set(kNodeMesh, node);
  {
    ScopedContext scoped;
    EXPECT_EQ(BuildCounting(scoped), 0) << "the first surface is still kept";
  }
  GetCOREInterface()->DeleteNode(node);
  ScopedContext scoped;
  EXPECT_EQ(Build(scoped), 0) << "no surface left";
}

// A target lent to one context is not lent to a second one at the same time; a change while
// it is lent is not lost when it comes back; a context that goes without giving it back does
// not keep the next ones from keeping theirs.
TEST_F(PreparedTargetTest, LentTargetIsNotSharedNorKeptWhenStale) {
  {
    ScopedContext first, second;
    EXPECT_EQ(BuildCounting(first), 1);
    EXPECT_EQ(BuildCounting(second), 1) << "the first context holds the kept one";
    EXPECT_NE(first.context.faces, second.context.faces);
    EXPECT_EQ(first.context.mesh.getBoundingBox().Max(), second.context.mesh.getBoundingBox().Max());
  }
  {
    ScopedContext scoped;
    EXPECT_EQ(BuildCounting(scoped), 0) << "both came back";
  }
  {
    ScopedContext scoped;
    EXPECT_EQ(BuildCounting(scoped), 0);
    surface->Resize(30);
  }
  {
    ScopedContext scoped;
    EXPECT_EQ(BuildCounting(scoped), 1) << "it changed while lent";
    EXPECT_EQ(scoped.context.mesh.getBoundingBox().Max(), Point3(30, 30, 0));
  }
  {
    auto unreleased = std::make_unique<DistributionContext>();
    Interval valid = FOREVER;
    ASSERT_EQ(BuildDistributionContext(*unreleased, block, 0, 0, valid), 1);
  }
  {
    ScopedContext scoped;
    EXPECT_EQ(BuildCounting(scoped), 1) << "the target went with its context";
  }
  ScopedContext scoped;
  EXPECT_EQ(BuildCounting(scoped), 0);
}

// The tables of a target made on several threads are those made on one, bit for bit.
TEST_F(PreparedTargetTest, TablesMadeOnThreadsAreThoseMadeOnOne) {
  Set(kNodeMesh, MakePlane(30, 20, Matrix3(), 9));
  INode* target = block->GetINode(kNodeMesh, 0);
  DistributionContext contexts[2];
  for (int k = 0; k < 2; ++k) {
    target->SetNodeTM(0, target->GetNodeTM(0));  // made anew each time
    Interval valid = FOREVER;
    ASSERT_EQ(BuildDistributionContext(contexts[k], block, 0, 0, valid, PatternBuild::kBuild,
                                       k == 0 ? 1 : 4),
              1);
  }
  const DistributionContext& one = contexts[0];
  const DistributionContext& many = contexts[1];
  const int faces = one.mesh.getNumFaces();
  ASSERT_EQ(many.faceTable.faceCount, faces);
  EXPECT_EQ(std::memcmp(one.faceTable.cumulative.get(), many.faceTable.cumulative.get(),
                        sizeof(double) * (faces + 1)),
            0);
  // Field by field: a guide entry has padding.
  for (int i = 0; i < faces; ++i) {
    const FaceGuideEntry& a = one.faceTable.guide[i];
    const FaceGuideEntry& b = many.faceTable.guide[i];
    ASSERT_EQ(std::memcmp(&a.faceStart, &b.faceStart, sizeof(double)), 0) << i;
    ASSERT_EQ(std::memcmp(&a.faceEnd, &b.faceEnd, sizeof(double)), 0) << i;
    ASSERT_EQ(a.face, b.face) << i;
  }
  EXPECT_EQ(std::memcmp(one.faceCorners.get(), many.faceCorners.get(), sizeof(Point3) * 3 * faces),
            0);
  EXPECT_EQ(std::memcmp(one.mapSupport, many.mapSupport, sizeof(one.mapSupport)), 0);
  EXPECT_EQ(many.supportedChannelCount, 1);
  for (DistributionContext& context : contexts) ReleaseDistributionContext(context);
}

// The bits of a render set's records, sorted (the workers write them in no fixed order).
std::vector<std::vector<uint32_t>> RecordBits(const Verrandor& scatter) {
  std::vector<std::vector<uint32_t>> records;
  for (int i = 0; i < scatter.renderInstanceCount; ++i) {
    const ScatterProxy& r = scatter.renderInstances[i];
    std::vector<uint32_t>& bits = records.emplace_back();
    for (int row = 0; row < 4; ++row)
      for (int axis = 0; axis < 3; ++axis) {
        uint32_t word;
        std::memcpy(&word, &r.tm.GetRow(row)[axis], sizeof word);
        bits.push_back(word);
      }
    bits.push_back(static_cast<uint32_t>(r.seed));
    bits.push_back(static_cast<uint32_t>(r.animSample));
    for (float channel : r.instanceColor) {
      uint32_t word;
      std::memcpy(&word, &channel, sizeof word);
      bits.push_back(word);
    }
    bits.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r.node)));
  }
  std::sort(records.begin(), records.end());
  return records;
}

using Records = std::vector<std::vector<uint32_t>>;

// A scatter object of two sources on a gridded surface with a map channel, whose density map (a
// gradient over that channel) makes the records depend on it.
class KeptTargetTest : public PreparedTargetTest {
 protected:
  void SetUp() override {
    PreparedTargetTest::SetUp();
    RegisterHostMapClasses(GetCOREInterface()->GetDllDir().ClassDir());
    surface->SetSegments(12);
    surface->SetMapScale(1.0f);
    Set(kScatterObjectsNodeList, MakeBox(0.2f, 0.2f, 0.2f), 0);
    Set(kScatterObjectsNodeList, MakeBox(0.1f, 0.3f, 0.2f), 1);
    Set(kCount, 600);
    gradient = static_cast<Texmap*>(
        GetCOREInterface()->CreateInstance(TEXMAP_CLASS_ID, GRADIENT_MAP_CLASS_ID));
    ASSERT_NE(gradient, nullptr);
    Set(kDensityMap, gradient);
    Set(kUseDensityMap, 1);
  }

  void SetGradient(const char* name, const Color& value) {
    IParamBlock2* params = gradient->GetParamBlock(0);
    ASSERT_TRUE(params->SetValue(params->GetDesc()->NameToID(HostString(name).c_str()), 0, value)) << name;
  }

  // The records of a render computation at t, and how many conversions it took.
  Records Compute(Verrandor& object, TimeValue t, int* conversions = nullptr) {
    const int before = surface->conversions;
    ComputeRenderInstances(object, t);
    if (conversions != nullptr) *conversions = surface->conversions - before;
    return RecordBits(object);
  }

  // The records of a computation that makes its target anew: the surface's node is moved to
  // where it is, which the host tells as a change.
  Records Fresh(Verrandor& object, TimeValue t) {
    node->SetNodeTM(0, node->GetNodeTM(0));
    int conversions = 0;
    Records records = Compute(object, t, &conversions);
    EXPECT_EQ(conversions, 1) << "made anew";
    return records;
  }

  Texmap* gradient = nullptr;
};

// Each change either keeps the target or makes it anew, and either way the records are those of
// a computation that makes it anew, bit for bit: what a change of the scatter object's own
// settings or of a map it evaluates leaves as it was is kept, a change of the surface, its
// transform, its topology, its map channel or its time is not.
TEST_F(KeptTargetTest, EveryChangeGivesTheRecordsOfAFreshComputation) {
  const struct Step {
    const char* what;
    std::function<void()> change;
    TimeValue t;
    bool kept;
  } steps[] = {
      {"nothing changed", [] {}, 0, true},
      {"Count", [&] { Set(kCount, 450); }, 0, true},
      {"Count above the faces", [&] { Set(kCount, 2000); }, 0, true},
      {"Seed", [&] { Set(kSeed, 77); }, 0, true},
      {"scale", [&] { Set(kBaseScale, 40.0f, 1); }, 0, true},
      {"rotation", [&] { Set(kRandomRotate, 90.0f, 2); }, 0, true},
      {"a source's percentage", [&] { Set(kScatterObjectPercent, 30.0f, 1); }, 0, true},
      {"a map's parameter", [&] { SetGradient("endColor", Color(0.5f, 0.5f, 0.5f)); }, 0, true},
      {"surface moved", [&] { node->SetNodeTM(0, TransMatrix(Point3(3, -2, 1))); }, 0, false},
      {"segment count", [&] { surface->SetSegments(7); }, 0, false},
      {"map channel edited", [&] { surface->SetMapScale(3.0f); }, 0, false},
      {"surface animated", [&] { surface->Animate(); }, 0, false},
      {"another frame", [] {}, 2 * GetTicksPerFrame(), false},
      {"that frame again", [] {}, 2 * GetTicksPerFrame(), true},
  };
  Compute(*scatter, 0);
  for (const Step& step : steps) {
    step.change();
    int conversions = 0;
    const Records records = Compute(*scatter, step.t, &conversions);
    EXPECT_EQ(conversions, step.kept ? 0 : 1) << step.what;
    ASSERT_FALSE(records.empty()) << step.what;
    EXPECT_EQ(records, Fresh(*scatter, step.t)) << step.what;
  }
}

// Scatter objects of 1, 3 and 8 workers on one surface of 80,000 faces (enough for the tables to
// be cut in ranges over the workers) give the same records, whether their target is made anew
// (on their workers) or kept from another's computation: with few candidates (no guide, no
// corners), with enough for the guide, and with as many as faces (the corners too).
TEST_F(KeptTargetTest, RecordsAreTheSameForAnyWorkersWithTheKeptTarget) {
  surface->SetSegments(200);
  INode* source = MakeBox(0.2f, 0.2f, 0.2f);
  for (int count : {20, 6000, 80000}) {
    SCOPED_TRACE("Count " + std::to_string(count));
    std::vector<Verrandor*> objects;
    for (int workers : {1, 3, 8}) {
      auto* object = new Verrandor(workers);
      GetCOREInterface()->CreateObjectNode(object);
      object->pblock->SetValue(kNodeMesh, 0, node);
      object->pblock->SetValue(kScatterObjectsNodeList, 0, source, 0);
      object->pblock->SetValue(kCount, 0, count);
      object->pblock->SetValue(kDensityMap, 0, gradient);
      object->pblock->SetValue(kUseDensityMap, 0, 1);
      objects.push_back(object);
    }
    const Records reference = Fresh(*objects[0], 0);
    ASSERT_FALSE(reference.empty());
    for (Verrandor* object : objects) {
      int conversions = 0;
      EXPECT_EQ(Compute(*object, 0, &conversions), reference) << object->workerCount;
      EXPECT_EQ(conversions, 0) << object->workerCount << " workers: kept";
      EXPECT_EQ(Fresh(*object, 0), reference) << object->workerCount << " workers: made anew";
    }
  }
}

// Out of memory at any allocation of a computation whose target is made anew: the computation
// either fails as a whole (error 6, no records) or gives the records of a fresh one; one that
// could not keep its target among them. The next computation gives them again.
TEST_F(KeptTargetTest, OutOfMemoryWhileKeepingLeavesAFreshComputation) {
  const Records reference = Fresh(*scatter, 0);
  ASSERT_FALSE(reference.empty());
  int completeDespiteAFailure = 0;
  for (int failAt = 0;; ++failAt) {
    SCOPED_TRACE("allocation " + std::to_string(failAt));
    ForgetKeptTargets(block);
    GetCOREInterface()->Log()->Clear();
    bool failed;
    Records records;
    {
      failing_allocations::FailingAllocations failing(failAt);
      records = Compute(*scatter, 0);
      failed = failing.Failed();
    }
    if (!failed) {
      EXPECT_EQ(records, reference);
      break;
    }
    if (records.empty()) {
      EXPECT_FALSE(Log().empty()) << "a failed computation says so";
    } else {
      EXPECT_EQ(records, reference) << "a computation that goes on gives a fresh one's records";
      if (records == reference) ++completeDespiteAFailure;
    }
    int conversions = 0;
    EXPECT_EQ(Compute(*scatter, 0, &conversions), reference);
    if (!records.empty()) {
      EXPECT_EQ(conversions, 1) << "the target was not kept";
    }
  }
  EXPECT_GT(completeDespiteAFailure, 0);
}

// A kept target goes with the last scatter object that took it, and with the scene.
TEST_F(KeptTargetTest, KeptTargetGoesWithItsObjectsAndTheScene) {
  Compute(*scatter, 0);
  ASSERT_EQ(KeptTargetCount(), 1u);
  auto* other = new Verrandor();
  INode* otherNode = GetCOREInterface()->CreateObjectNode(other);
  other->pblock->SetValue(kNodeMesh, 0, node);
  other->pblock->SetValue(kScatterObjectsNodeList, 0, MakeBox(0.2f, 0.2f, 0.2f), 0);
  int conversions = 0;
  Compute(*other, 0, &conversions);
  EXPECT_EQ(conversions, 0) << "taken from the first object's computation";
  EXPECT_EQ(KeptTargetCount(), 1u);

  GetCOREInterface()->DeleteNode(otherNode);
  EXPECT_EQ(KeptTargetCount(), 1u) << "the first object still takes it";
  GetCOREInterface()->DeleteNode(scatterNode);
  EXPECT_EQ(KeptTargetCount(), 0u) << "its last object went";

  auto* third = new Verrandor();
  GetCOREInterface()->CreateObjectNode(third);
  third->pblock->SetValue(kNodeMesh, 0, node);
  third->pblock->SetValue(kScatterObjectsNodeList, 0, MakeBox(0.2f, 0.2f, 0.2f), 0);
  Compute(*third, 0, &conversions);
  EXPECT_EQ(conversions, 1);
  ASSERT_EQ(KeptTargetCount(), 1u);
  GetCOREInterface()->ResetScene();
  EXPECT_EQ(KeptTargetCount(), 0u) << "the scene was reset";
}

}  // namespace
}  // namespace verrandor
