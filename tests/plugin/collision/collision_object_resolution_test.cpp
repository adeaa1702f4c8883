// Collision objects in a resolution: their spheres are gathered after the instance spheres,
// as the instance sets build them, and resolved with the instances.
#include <gtest/gtest.h>

#include <vector>

#include "collision/collision_object.h"
#include "collision/collision_object_class_desc.h"
#include "collision/collision_object_spheres.h"
#include "engine/collision_set.h"
#include "host/inode.h"
#include "host/interface.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

struct Instance {
  const char* name;
  Point3 position;
  float radius;
  bool removed;
};

class CollisionObjectResolution : public FreshHost {};

TEST_F(CollisionObjectResolution, InstancesInsideTheSphereAreRemovedTheSphereNever) {
  // Radius 5 on a node scaled by 2 in X and Y: a sphere of radius 10 at (0, 0, 100).
  auto* object = new VerrandorCollision();
  object->pblock->SetValue(kCollisionObjectRadius, 0, 5.0f);
  INode* node = GetCOREInterface()->CreateObjectNode(object);
  node->SetNodeTM(0, ScaleMatrix(Point3(2, 2, 0.5f)) * TransMatrix(Point3(0, 0, 100)));

  const Instance instances[] = {
      {"inside", {3, 0, 100}, 1.0f, true},
      {"touching the rim from outside", {0, 10.5f, 100}, 1.0f, true},
      {"outside", {0, 0, 112}, 1.0f, false},
      {"far away", {50, 0, 100}, 1.0f, false},
      // Larger than the collision sphere and overlapping it: the collision sphere stays, so
      // the small instances inside it are still removed.
      {"larger, overlapping the sphere", {0, -45, 100}, 40.0f, false},
  };
  const int instanceCount = static_cast<int>(std::size(instances));
  const int sphereCount = CountCollisionSpheres();
  ASSERT_EQ(sphereCount, 1);

  std::vector<int32_t> removed(instanceCount, 0);
  CollisionSet set;
  ASSERT_TRUE(set.Allocate(instanceCount + sphereCount));
  for (int i = 0; i < instanceCount; ++i) {
    // An instance of a source with collision radius 2 * radius on an unscaled transform
    // (the instance sphere halves sqrt(|X|^2 + |Y|^2) * radius).
    SetInstanceSphere(*set.items[i], TransMatrix(instances[i].position), Point3(),
                      instances[i].radius * 1.41421356f, 0.0f, true, &removed[i]);
  }
  ASSERT_EQ(AddCollisionObjectSpheres(set.items + instanceCount, sphereCount, 0), sphereCount);
  CollisionItem* collisionSphere = set.items[instanceCount];
  EXPECT_NEAR(collisionSphere->radius, 10.0f, 1e-4f);

  set.Resolve();
  for (int i = 0; i < instanceCount; ++i)
    EXPECT_EQ(removed[i] != 0, instances[i].removed) << instances[i].name;
  EXPECT_EQ(collisionSphere->removedFlag, nullptr);
}

}  // namespace
}  // namespace verrandor
