// The octree of painted instances a stroke tests its candidates against: its answers against
// a test of every instance, instances no division separates, and the collisions of placed
// sources (a solid sphere, the same place, the Collision Rate).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/rand_generator.h"
#include "paint/instance_octree.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

std::unique_ptr<InstanceOctreeNode> BuildOctree(const std::vector<InstanceSphere>& present) {
  auto records = std::make_unique<InstanceSphere[]>(present.size());
  std::copy(present.begin(), present.end(), records.get());
  return BuildInstanceOctreeRoot(std::move(records), static_cast<int32_t>(present.size()));
}

int Hit(const InstanceOctreeNode& root, const InstanceSphere& candidate) {
  return InstanceOctreeHit(root, candidate.radius, candidate.centre, *candidate.sphereSet, candidate.tm,
                           candidate.scale);
}

struct TreeShape {
  int depth = 0;
  long long stored = 0;
};
void Measure(const InstanceOctreeNode& node, int depth, TreeShape& shape) {
  shape.depth = std::max(shape.depth, depth);
  shape.stored += node.count;
  if (node.children)
    for (int k = 0; k < 8; ++k) Measure(node.children[k], depth + 1, shape);
}

class InstanceOctreeTest : public PainterTest {
 protected:
  // Slot 0 of a painter holding the node's object as its source, at the Collision Rate.
  const PainterSourceSlot& Source(INode* node, float collisionRate = 100.0f) {
    VerrandorPainter* painter = MakePainter();
    painter->pblock->SetValue(kPainterCollisionRate, 0, collisionRate, 0);
    SetSources(*painter, {{0, node}});
    return painter->sourceSlots[0];
  }
  static INode* MakeSphere(float radius) {
    auto* sphere = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kSphereObjectClassID));
    sphere->GetParamBlock(0)->SetValue(kSphereRadius, 0, radius);
    sphere->GetParamBlock(0)->SetValue(kSphereSegments, 0, 24);
    return NodeOf(sphere);
  }
};

TEST_F(InstanceOctreeTest, TheOctreeAnswersAsATestOfEveryInstance) {
  const PainterSourceSlot& box = Source(MakeBox(2, 1, 1));
  const PainterSourceSlot& ball = Source(MakeSphere(1));
  ASSERT_GT(box.sphereSet.count, 0);
  ASSERT_GT(ball.sphereSet.count, 0);

  // The larger layout builds its root's subtrees on threads.
  struct Layout {
    int instances;
    float side;
    int candidates;
  };
  for (const Layout& layout : {Layout{600, 100, 300}, Layout{60000, 2000, 100}}) {
    RandGenerator random;
    random.srand(11);
    // Scales from 0.1 to 10, so some instances are wider than the nodes that hold them.
    const auto place = [&](const PainterSourceSlot& slot) {
      const float scale = std::exp(std::log(0.1f) + random.Rand01() * std::log(100.0f));
      const Matrix3 tm = ScaleMatrix(Point3(scale, scale, scale)) * RotateZMatrix(6.28f * random.Rand01()) *
                         TransMatrix(Point3(layout.side * random.Rand01(), layout.side * random.Rand01(),
                                            5 * random.Rand01()));
      return MakeInstanceSphere(slot, tm);
    };
    std::vector<InstanceSphere> present;
    for (int i = 0; i < layout.instances; ++i) present.push_back(place(i % 3 ? box : ball));
    const auto root = BuildOctree(present);
    ASSERT_NE(root->children, nullptr);

    int hits = 0;
    for (int i = 0; i < layout.candidates; ++i) {
      const InstanceSphere candidate = place(i % 2 ? box : ball);
      int expected = 0;
      for (const InstanceSphere& record : present) {
        const float reach = candidate.radius + record.radius;
        if ((record.centre - candidate.centre).LengthSquared() < reach * reach &&
            SphereSetsOverlap(*candidate.sphereSet, candidate.tm, candidate.scale, *record.sphereSet, record.tm,
                              record.scale)) {
          expected = 1;
          break;
        }
      }
      ASSERT_EQ(Hit(*root, candidate), expected) << layout.instances << " " << i;
      hits += expected;
    }
    EXPECT_GT(hits, layout.candidates / 10) << layout.instances;
    EXPECT_LT(hits, layout.candidates * 9 / 10) << layout.instances;
  }
}

TEST_F(InstanceOctreeTest, InstancesNoDivisionSeparatesKeepTheTreeShallow) {
  const PainterSourceSlot& box = Source(MakeBox(1, 1, 1));
  PainterSourceSlot empty;  // an empty set: bound radius 0
  for (const PainterSourceSlot* slot : {&box, static_cast<const PainterSourceSlot*>(&empty)}) {
    const std::vector<InstanceSphere> present(20000, MakeInstanceSphere(*slot, TransMatrix(Point3(3, 4, 5))));
    auto root = BuildOctree(present);
    TreeShape shape;
    Measure(*root, 0, shape);
    EXPECT_LE(shape.depth, kMaxInstanceOctreeDepth);
    EXPECT_LE(shape.stored, 8 * 20000);
    EXPECT_EQ(Hit(*root, MakeInstanceSphere(box, TransMatrix(Point3(3, 4, 5)))), slot == &box ? 1 : 0);
    FreeInstanceOctree(*root);
    EXPECT_EQ(root->records, nullptr);
    EXPECT_EQ(root->children, nullptr);
  }

  // Many instances at the shared corner of eight cubes.
  std::vector<InstanceSphere> corner(5000, MakeInstanceSphere(empty, Matrix3()));
  corner.push_back(MakeInstanceSphere(empty, TransMatrix(Point3(-1, -1, -1))));
  corner.push_back(MakeInstanceSphere(empty, TransMatrix(Point3(1, 1, 1))));
  TreeShape shape;
  Measure(*BuildOctree(corner), 0, shape);
  EXPECT_LE(shape.depth, kMaxInstanceOctreeDepth);
  EXPECT_LE(shape.stored, 8 * 5002);
}

// A child is skipped only when its cube lies beyond the candidate's whole bounding radius: a
// large candidate reaches a small instance in a cube farther than half that radius away.
TEST_F(InstanceOctreeTest, ALargeCandidateReachesASmallInstanceInAFarCube) {
  const PainterSourceSlot& ball = Source(MakeSphere(1));
  const PainterSourceSlot& box = Source(MakeBox(1, 1, 1));
  // A ball of radius 12 at the origin: its bounding radius is about 21.
  const InstanceSphere candidate = MakeInstanceSphere(ball, ScaleMatrix(Point3(12, 12, 12)));
  ASSERT_GT(candidate.radius, 20.0f);

  // A small box on the ball's skin, 12 from its centre along x, and 299 others far beyond the
  // ball. The cubes holding the small box are more than half the bounding radius away.
  std::vector<InstanceSphere> present;
  present.push_back(
      MakeInstanceSphere(box, ScaleMatrix(Point3(0.5f, 0.5f, 0.5f)) * TransMatrix(Point3(12, 0, 0))));
  for (int i = 0; i < 299; ++i)
    present.push_back(
        MakeInstanceSphere(box, TransMatrix(Point3(60.0f + 5.0f * (i % 20), 5.0f * (i / 20 % 15), 0))));

  // The test of every instance: only the small box overlaps the ball.
  std::vector<int> overlapping;
  for (int i = 0; i < static_cast<int>(present.size()); ++i) {
    const InstanceSphere& record = present[static_cast<size_t>(i)];
    const float reach = candidate.radius + record.radius;
    if ((record.centre - candidate.centre).LengthSquared() < reach * reach &&
        SphereSetsOverlap(*candidate.sphereSet, candidate.tm, candidate.scale, *record.sphereSet, record.tm,
                          record.scale))
      overlapping.push_back(i);
  }
  ASSERT_EQ(overlapping, std::vector<int>{0});

  const auto root = BuildOctree(present);
  ASSERT_NE(root->children, nullptr);
  EXPECT_EQ(Hit(*root, candidate), 1);
  // Without the small box nothing is hit.
  present.erase(present.begin());
  EXPECT_EQ(Hit(*BuildOctree(present), candidate), 0);
}

TEST_F(InstanceOctreeTest, AnOctreeOfNothingHitsNothing) {
  const PainterSourceSlot& box = Source(MakeBox(1, 1, 1));
  EXPECT_EQ(BuildOctree({}), nullptr) << "no instances, no octree";
  InstanceOctreeNode root;
  BuildInstanceOctree(root, Box3(Point3(-1, -1, -1), Point3(1, 1, 1)), 0, nullptr, 0);
  EXPECT_EQ(root.children, nullptr);
  EXPECT_EQ(Hit(root, MakeInstanceSphere(box, Matrix3())), 0);
}

TEST_F(InstanceOctreeTest, AClosedMeshCollidesAsASolid) {
  const PainterSourceSlot& ball = Source(MakeSphere(1));
  const auto root = BuildOctree({MakeInstanceSphere(ball, ScaleMatrix(Point3(10, 10, 10)))});
  EXPECT_EQ(Hit(*root, MakeInstanceSphere(ball, ScaleMatrix(Point3(0.5f, 0.5f, 0.5f)))), 1) << "wholly inside";
  EXPECT_EQ(Hit(*root, MakeInstanceSphere(ball, TransMatrix(Point3(16, 0, 0)))), 0) << "outside";
  EXPECT_EQ(Hit(*root, MakeInstanceSphere(ball, TransMatrix(Point3(10.5f, 0, 0)))), 1) << "crossing the skin";
}

TEST_F(InstanceOctreeTest, ALowerCollisionRateLetsInstancesComeCloser) {
  // Boxes 2 wide side by side: the nearest distance of two centres at which they no longer
  // collide, in steps of 0.05.
  std::vector<float> clearances;
  for (float rate : {100.0f, 50.0f, 10.0f, 1.0f}) {
    const PainterSourceSlot& box = Source(MakeBox(2, 2, 2), rate);
    ASSERT_GT(box.sphereSet.count, 0) << rate;
    const auto root = BuildOctree({MakeInstanceSphere(box, Matrix3())});
    EXPECT_EQ(Hit(*root, MakeInstanceSphere(box, Matrix3())), 1) << rate << ": the same place always collides";
    int steps = 1;
    while (steps < 100 && Hit(*root, MakeInstanceSphere(box, TransMatrix(Point3(0.05f * steps, 0, 0))))) ++steps;
    clearances.push_back(0.05f * steps);
    if (clearances.size() > 1) {
      EXPECT_LE(clearances.back(), clearances[clearances.size() - 2]) << rate;
    }
  }
  EXPECT_GE(clearances[0], 2.0f) << "at 100 % the whole box collides";
  EXPECT_LT(clearances[2], clearances[0] - 0.5f) << "at 10 % only its core";
}

TEST_F(InstanceOctreeTest, AnInstanceRecordPlacesTheSourcesBound) {
  const PainterSourceSlot& box = Source(MakeBox(1, 1, 1, ScaleMatrix(Point3(2, 2, 2))));
  const Matrix3 tm = ScaleMatrix(Point3(3, 3, 3)) * TransMatrix(Point3(10, 0, 0));
  const InstanceSphere record = MakeInstanceSphere(box, tm);
  EXPECT_TRUE(painter_test::Near(record.tm, box.offsetTm * tm));
  EXPECT_NEAR(record.scale, 6.0f * std::sqrt(3 * 0.333f), 1e-5f) << "offset scale 2 times instance scale 3";
  EXPECT_NEAR(record.radius, record.scale * box.sphereSet.boundRadius, 1e-5f);
  EXPECT_NEAR((record.centre - box.sphereSet.boundCentre * record.tm).Length(), 0.0f, 1e-5f);
  EXPECT_EQ(record.sphereSet, &box.sphereSet);
}

}  // namespace
}  // namespace verrandor
