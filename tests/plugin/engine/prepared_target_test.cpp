#include "engine/prepared_target.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "context_test_support.h"
#include "counting_surface.h"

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

}  // namespace
}  // namespace verrandor
