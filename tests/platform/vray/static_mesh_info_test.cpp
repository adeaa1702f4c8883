// A node's object as a triangle mesh with its previous points: the points themselves, or
// those of one frame earlier when the update asks for them.
#include <gtest/gtest.h>

#include "host/host_testing.h"
#include "vray/static_mesh_info.h"
#include "vray_test_support.h"

namespace {

using namespace VUtils;

TEST(StaticMeshInfo, PreviousPointsOfOneFrameEarlierOnlyWhenAskedFor) {
  vray_test::MovingObject moving(vray_test::BoxMesh(2));
  StaticMeshInfo info;
  ASSERT_TRUE(info.update(nullptr, &moving, 480, nullptr, 0, 1));
  ASSERT_EQ(info.getNumVerts(), 8);
  EXPECT_EQ(info.getVert(0).x, moving.mesh.getVert(0).x + 3.0f);
  for (int v = 0; v < 8; ++v) EXPECT_EQ(info.getPrevVert(v), info.getVert(v)) << v;

  ASSERT_TRUE(info.update(nullptr, &moving, 480, nullptr, 1, 1));
  for (int v = 0; v < 8; ++v) EXPECT_EQ(info.getPrevVert(v), info.getVert(v) - Vector(1, 0, 0)) << v;
  info.freeMem();
}

// An object whose vertex count changes from one frame to the next.
class GrowingObject : public GeomObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x7e57, 0x3018); }
  int CanConvertToType(Class_ID id) override { return id == triObjectClassID ? 1 : 0; }
  Object* ConvertToType(TimeValue t, Class_ID) override {
    return vray_test::TriObjectOf(t >= 160 ? vray_test::BoxMesh(1) : vray_test::PlaneMesh(1));
  }
};

TEST(StaticMeshInfo, AnEarlierMeshOfOtherVerticesGivesNoPreviousPoints) {
  GrowingObject growing;
  StaticMeshInfo info;
  ASSERT_TRUE(info.update(nullptr, &growing, 160, nullptr, 1, 0));
  ASSERT_EQ(info.getNumVerts(), 8);
  for (int v = 0; v < 8; ++v) EXPECT_EQ(info.getPrevVert(v), info.getVert(v)) << v;
}

}  // namespace
