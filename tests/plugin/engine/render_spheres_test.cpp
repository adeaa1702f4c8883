#include "engine/render_spheres.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using verrandor::CollisionItem;
using verrandor::RecordArray;
using verrandor::RenderSphere;
using verrandor::RenderSphereBuffer;

// The flags come from storage that may hold anything: an object that receives collisions gets
// each stored sphere's flag cleared and pointed at; one that does not gets no flag, and its
// flag storage stays untouched.
TEST(RenderSphereBuffer, StoresTheSphereAndClearsItsRemovedFlag) {
  for (const bool receives : {true, false}) {
    constexpr int32_t kSlots = 3;
    RecordArray<CollisionItem> items = verrandor::AllocateRecords<CollisionItem>(kSlots);
    std::vector<int32_t> candidates(kSlots, -1), removed(kSlots, 7);
    RenderSphereBuffer buffer(items.get(), candidates.data(), removed.data(), kSlots,
                              {true, receives, 0.25f});
    const int32_t first = buffer.ClaimSlots(2);
    buffer.Store(first + 1, RenderSphere{Point3(1, 2, 3), 0.5f, 41});

    const CollisionItem& item = items[first + 1];
    EXPECT_EQ(item.centre, Point3(1, 2, 3));
    EXPECT_EQ(item.radius, 0.5f);
    EXPECT_EQ(item.penetration, 0.25f);
    EXPECT_EQ(item.generates, 1);
    EXPECT_EQ(candidates[first + 1], 41);
    EXPECT_EQ(item.removedFlag, receives ? &removed[first + 1] : nullptr) << receives;
    EXPECT_EQ(removed, (std::vector<int32_t>{7, receives ? 0 : 7, 7})) << receives;
    EXPECT_EQ(buffer.Size(), 2);
  }
}

}  // namespace
