#include "host/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/mesh.h"

namespace {
constexpr size_t kLargePage = size_t{2} << 20;

bool OnLargePageBoundary(const void* p) { return reinterpret_cast<uintptr_t>(p) % kLargePage == 0; }

// Blocks of 2 MB and more start on a 2 MB boundary; every block holds the bytes asked for.
TEST(HostBlocks, LargeBlocksStartOnLargePageBoundariesAndHoldTheirBytes) {
  const struct {
    size_t bytes;
    bool large;
  } cases[] = {{1, false}, {kLargePage - 1, false}, {kLargePage, true}, {kLargePage + 1, true}, {10 * kLargePage + 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto* block = static_cast<unsigned char*>(AllocateHostBlock(c.bytes));
    ASSERT_NE(block, nullptr);
    if (c.large) EXPECT_TRUE(OnLargePageBoundary(block));
    std::memset(block, 0xA5, c.bytes);
    EXPECT_EQ(block[0], 0xA5);
    EXPECT_EQ(block[c.bytes - 1], 0xA5);
    FreeHostBlock(block, c.bytes);
  }
}

// A million-face mesh keeps its faces and vertices in large blocks, and a copy of it too.
TEST(HostBlocks, AMillionFaceMeshAndItsCopyUseLargeBlocks) {
  Mesh mesh;
  mesh.setMapSupport(1);
  mesh.setNumVerts(500000);
  mesh.setNumFaces(1000000);
  mesh.faces()[999999].setVerts(1, 2, 3);
  const Mesh copy = mesh;
  for (const Mesh* m : {static_cast<const Mesh*>(&mesh), &copy}) {
    ASSERT_NE(m->mapFaces(1), nullptr);
    EXPECT_TRUE(OnLargePageBoundary(m->faces()));
    EXPECT_TRUE(OnLargePageBoundary(m->verts()));
    EXPECT_TRUE(OnLargePageBoundary(m->mapFaces(1)));
  }
  EXPECT_EQ(copy.faces()[999999].getVert(2), 3u);
}
}  // namespace
