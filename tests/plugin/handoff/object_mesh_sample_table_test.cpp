// The shared table of connector geometries when every slot is taken: a further sample is
// dropped, and what the table holds stays as it was.
#include <gtest/gtest.h>

#include <vector>

#include "handoff/scatter_proxy_cache.h"

namespace verrandor {
namespace {

class ObjectMeshSampleTable : public ::testing::Test {
 protected:
  void SetUp() override { ForgetObjectMeshSamples(); }
  void TearDown() override { ForgetObjectMeshSamples(); }
};

TEST_F(ObjectMeshSampleTable, AFullTableStoresNothingMore) {
  // One geometry per slot, each keyed by its own object.
  std::vector<char> objects(MAX_OBJECT_MESH_SAMPLES + 1), geometries(MAX_OBJECT_MESH_SAMPLES + 1);
  const Box3 box(Point3(-1, -1, -1), Point3(1, 1, 1));
  for (int i = 0; i <= MAX_OBJECT_MESH_SAMPLES; ++i) {
    ScatterProxy record{};
    record.object = &objects[static_cast<size_t>(i)];
    record.animSample = 3;
    StoreObjectMeshSample(record, &geometries[static_cast<size_t>(i)], box, 1.0f);
  }
  EXPECT_EQ(FindObjectMeshSample(&objects[MAX_OBJECT_MESH_SAMPLES], 3), nullptr)
      << "the sample after the last slot is dropped";
  for (int i : {0, 1, MAX_OBJECT_MESH_SAMPLES - 2, MAX_OBJECT_MESH_SAMPLES - 1}) {
    const ObjectMeshSample* slot = FindObjectMeshSample(&objects[static_cast<size_t>(i)], 3);
    ASSERT_NE(slot, nullptr) << i;
    EXPECT_EQ(slot, &GetObjectMeshSampleTable()[i]) << i;
    EXPECT_EQ(slot->meshData, &geometries[static_cast<size_t>(i)]) << i;
  }

  // A slot set free takes the next sample.
  EXPECT_EQ(TakeObjectMeshSample(MAX_OBJECT_MESH_SAMPLES - 1), &geometries[MAX_OBJECT_MESH_SAMPLES - 1]);
  ScatterProxy late{};
  late.object = &objects[MAX_OBJECT_MESH_SAMPLES];
  late.animSample = 3;
  StoreObjectMeshSample(late, &geometries[MAX_OBJECT_MESH_SAMPLES], box, 1.0f);
  EXPECT_EQ(FindObjectMeshSample(&objects[MAX_OBJECT_MESH_SAMPLES], 3), &GetObjectMeshSampleTable()[MAX_OBJECT_MESH_SAMPLES - 1]);
}

}  // namespace
}  // namespace verrandor
