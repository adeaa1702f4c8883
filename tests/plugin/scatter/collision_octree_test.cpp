#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "scatter/collision_octree.h"

namespace {

using verrandor::CollisionItem;
using verrandor::CollisionOctree;
using verrandor::CollisionOctreeNode;

struct TreeShape {
  int depth = 0;             // deepest level with a node
  long long references = 0;  // spheres stored, summed over all nodes
};

void Measure(const CollisionOctreeNode& node, int level, TreeShape& shape) {
  shape.depth = std::max(shape.depth, level);
  shape.references += node.itemCount;
  if (node.children)
    for (int i = 0; i < 8; ++i) Measure(node.children[i], level + 1, shape);
}

// Items of one radius: a sorted list as the tree expects.
struct Items {
  explicit Items(const std::vector<Point3>& centres, float radius) : storage(centres.size()) {
    for (size_t i = 0; i < centres.size(); ++i) {
      storage[i].centre = centres[i];
      storage[i].radius = radius;
      storage[i].generates = 1;
      pointers.push_back(&storage[i]);
    }
  }
  std::vector<CollisionItem> storage;
  std::vector<CollisionItem*> pointers;
};

TEST(CollisionOctreeBuild, ClusteredSpheresKeepTheTreeShallowAndSmall) {
  const struct {
    const char* name;
    Point3 cluster;
    float radius;
  } cases[] = {
      {"tiny spheres off the cells' corners", Point3(3.3f, 4.4f, 5.5f), 1e-6f},
      {"tiny spheres on the root's middle", Point3(0, 0, 0), 1e-6f},
      {"zero radius", Point3(3.3f, 4.4f, 5.5f), 0.0f},
  };
  const int count = 20000;
  for (const auto& c : cases) {
    std::vector<Point3> centres(count, c.cluster);
    centres.push_back(Point3(-1000, 0, 0));
    centres.push_back(Point3(1000, 0, 0));
    Items items(centres, c.radius);
    auto tree =
        CollisionOctree::Build(items.pointers.data(), static_cast<int>(items.pointers.size()), 4);
    ASSERT_TRUE(tree) << c.name;
    TreeShape shape;
    Measure(tree->Root(), 0, shape);
    EXPECT_LE(shape.depth, verrandor::kMaxOctreeDepth) << c.name;
    // Each sphere sits in a few nodes at most, not in one node per level of a deep chain.
    EXPECT_LE(shape.references, 8LL * static_cast<long long>(centres.size())) << c.name;
  }
}

}  // namespace
