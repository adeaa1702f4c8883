/*
 * Checks how a collision set makes and frees its items, and how two functions fill an item's
 * sphere. An instance takes its radius from the lengths of the transformed X and Y axes and may
 * carry a removed flag; a collision object takes a plain scale and has no flag.
 */
#include "engine/collision_set.h"

#include <gtest/gtest.h>

#include "host/matrix3.h"

namespace {

using verrandor::CollisionItem;
using verrandor::CollisionSet;

TEST(CollisionSetAllocate, MakesZeroedItemsThatTakeNoPartUntilFilled) {
  CollisionSet set;
  ASSERT_TRUE(set.Allocate(3));
  ASSERT_EQ(set.itemCount, 3);
  for (int i = 0; i < 3; ++i) {
    const CollisionItem& item = *set.items[i];
    EXPECT_EQ(item.radius, 0.0f);
    EXPECT_EQ(item.generates, 0);
    EXPECT_EQ(item.removedFlag, nullptr);
    EXPECT_EQ(item.decided.load(), 0);
  }
  set.Free();
  EXPECT_EQ(set.itemCount, 0);
  EXPECT_EQ(set.items, nullptr);
  // An empty allocation succeeds and still leaves items null, so a null pointer alone does not
  // mean failure.
  EXPECT_TRUE(set.Allocate(0));
  EXPECT_EQ(set.items, nullptr);
}

TEST(InstanceSphere, CarriesTheSourceSphereByTheInstanceTransform) {
  const struct {
    const char* name;
    Matrix3 tm;
    Point3 centre;
    float radius;
  } cases[] = {
      // sqrt(|X|^2 + |Y|^2) * collisionRadius * 0.5 with collisionRadius 4.
      {"identity", Matrix3(), Point3(1, 2, 3), 1.41421356f * 2.0f},
      {"moved", TransMatrix(Point3(10, 0, -5)), Point3(11, 2, -2), 1.41421356f * 2.0f},
      {"scaled 3, 4 in x, y and 9 in z", ScaleMatrix(Point3(3, 4, 9)), Point3(3, 8, 27),
       5.0f * 2.0f},
      {"turned about z", RotateZMatrix(1.0f), Point3(1, 2, 3) * RotateZMatrix(1.0f),
       1.41421356f * 2.0f},
  };
  // In the scaled case the axes measure 3 and 4, so the radius is 5 * 4 * 0.5 = 10; the 9 on Z
  // moves the centre only.
  for (const auto& c : cases) {
    CollisionItem item;
    int32_t flag = 0;
    verrandor::SetInstanceSphere(item, c.tm, Point3(1, 2, 3), 4.0f, 0.25f, true, &flag);
    EXPECT_NEAR(item.centre.x, c.centre.x, 1e-5f) << c.name;
    EXPECT_NEAR(item.centre.y, c.centre.y, 1e-5f) << c.name;
    EXPECT_NEAR(item.centre.z, c.centre.z, 1e-5f) << c.name;
    EXPECT_NEAR(item.radius, c.radius, 1e-5f) << c.name;
    EXPECT_EQ(item.penetration, 0.25f) << c.name;
    EXPECT_EQ(item.generates, 1) << c.name;
    EXPECT_EQ(item.removedFlag, &flag) << c.name;
  }
  CollisionItem passive;
  verrandor::SetInstanceSphere(passive, Matrix3(), Point3(), 1.0f, 0.0f, false, nullptr);
  EXPECT_EQ(passive.generates, 0);
  EXPECT_EQ(passive.removedFlag, nullptr);
}

TEST(CollisionObjectSphere, UsesTheNodeTranslationAndItsXYScale) {
  // A node scaled 2, 2, 7 with Radius 3: radius 6 at the node's translation.
  Matrix3 tm = ScaleMatrix(Point3(2, 2, 7)) * RotateYMatrix(0.5f) * TransMatrix(Point3(40, -8, 3));
  CollisionItem item;
  item.removedFlag = reinterpret_cast<int32_t*>(&item);  // must be cleared
  verrandor::SetCollisionObjectSphere(item, tm, 3.0f, 0.4f);
  EXPECT_EQ(item.centre, Point3(40, -8, 3));
  // X and Y are both scaled by 2, giving 3 * 2 = 6, where the instance formula would give sqrt(8)
  // * 3 * 0.5, about 4.24.
  EXPECT_NEAR(item.radius, 6.0f, 1e-5f);
  EXPECT_EQ(item.penetration, 0.4f);
  EXPECT_EQ(item.generates, 1);
  EXPECT_EQ(item.removedFlag, nullptr);
}

}  // namespace
