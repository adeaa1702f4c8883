#include "scatter/instance_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using verrandor::InstanceBuffer;
using verrandor::PreviewInstance;
using verrandor::StreamBytes;

// Every length around the 16-byte steps, at every offset of the destination within a step:
// exactly the bytes asked for are copied, and the bytes around them are untouched.
TEST(StreamBytes, CopiesExactlyTheBytesAtAnyAlignment) {
  std::vector<unsigned char> source(80);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 7 + 1);
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t n = 0; n <= 64; ++n) {
      alignas(16) unsigned char target[112];
      std::fill(std::begin(target), std::end(target), 0xEE);
      StreamBytes(target + offset, source.data(), n);
      for (size_t i = 0; i < sizeof target; ++i) {
        const bool copied = i >= offset && i < offset + n;
        ASSERT_EQ(target[i], copied ? source[i - offset] : 0xEE)
            << "offset " << offset << ", " << n << " bytes, byte " << i;
      }
    }
  }
}

// Runs of records written into claimed slots read back as they were, also runs that start at
// an odd slot (a destination off the 16-byte steps) and empty runs.
TEST(InstanceBuffer, StoreRunWritesTheRecordsIntoTheirSlots) {
  InstanceBuffer<PreviewInstance> buffer;
  ASSERT_TRUE(buffer.Init(9));
  std::vector<PreviewInstance> records(9);
  for (int k = 0; k < 9; ++k) {
    records[k].tm.SetTrans(Point3(static_cast<float>(k), 1.0f, 2.0f));
    records[k].color[1] = 0.5f * k;
    records[k].sourceIndex = k + 1;
    records[k].seed = 1000 + k;
  }
  const struct { int32_t first, n; } runs[] = {{0, 1}, {1, 3}, {4, 0}, {4, 5}};
  for (const auto& run : runs) {
    ASSERT_EQ(buffer.ClaimSlots(run.n), run.first);
    buffer.StoreRun(run.first, &records[run.first], run.n);
  }
  ASSERT_EQ(buffer.Size(), 9);
  for (int k = 0; k < 9; ++k) {
    const PreviewInstance& r = buffer.Records()[k];
    EXPECT_EQ(r.tm, records[k].tm) << k;
    EXPECT_EQ(r.color[1], records[k].color[1]) << k;
    EXPECT_EQ(r.sourceIndex, k + 1);
    EXPECT_EQ(r.seed, 1000 + k);
  }
}

}  // namespace
