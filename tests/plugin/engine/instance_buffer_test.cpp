#include "engine/instance_buffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using verrandor::AllocateRecords;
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

// Whether each page under [begin, begin + bytes) is in memory, by page from the one holding
// begin.
std::vector<bool> ResidentPages(const void* begin, size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(begin) + bytes;
  std::vector<unsigned char> flags((end - first + page - 1) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(first), end - first, flags.data()), 0);
  std::vector<bool> resident(flags.size());
  for (size_t i = 0; i < flags.size(); ++i) resident[i] = (flags[i] & 1) != 0;
  return resident;
}

// Claims in fresh storage find the pages of their slots in memory before anything is written
// there, and the storage far beyond the claims stays unmapped; storage taken over from a
// computation before is not mapped again (its pages are there already, or not wanted).
TEST(InstanceBuffer, ClaimsMapInTheFreshPagesAheadOfThemOnly) {
  // About 43 MB: many windows, and storage the allocator maps afresh (above its largest heap
  // block).
  constexpr int32_t kSlots = 600000;
  constexpr int32_t kBlock = 16, kLeap = 997 * kBlock;
  constexpr size_t kPage = 4096;
  const size_t window = (size_t{1} << 20) + sizeof(PreviewInstance);
  // Single pages only: a huge page would bring the pages around a write in with it.
  ASSERT_EQ(prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0);
  for (const bool fresh : {true, false}) {
    SCOPED_TRACE(fresh ? "fresh storage" : "storage taken over");
    InstanceBuffer<PreviewInstance> buffer;
    if (fresh) {
      ASSERT_TRUE(buffer.Init(kSlots));
    } else {
      verrandor::RecordArray<PreviewInstance> spare = AllocateRecords<PreviewInstance>(kSlots);
      ASSERT_NE(spare, nullptr);
      ASSERT_TRUE(buffer.Reuse(spare, kSlots, kSlots));
    }
    const auto* base = reinterpret_cast<const char*>(buffer.Records());
    const size_t bytes = sizeof(PreviewInstance) * kSlots;
    for (int32_t first = 0; first < kSlots / 2; first += kLeap) {
      ASSERT_EQ(buffer.ClaimSlots(kBlock), first);
      buffer.count = first + kLeap;  // the slots in between count as claimed by others
      const std::vector<bool> resident = ResidentPages(base, bytes);
      const size_t end = sizeof(PreviewInstance) * static_cast<size_t>(first + kBlock);
      // Pages wholly below the claim's end (the first two may hold the allocator's own data).
      for (size_t p = 2; p < end / kPage; ++p)
        ASSERT_EQ(resident[p], fresh) << "page " << p << " below slot " << first;
      // Pages more than two windows past the claim's end, up to the last one (which may hold
      // the allocator's own data).
      for (size_t p = (end + 2 * window) / kPage + 2; p + 1 < resident.size(); ++p)
        ASSERT_FALSE(resident[p]) << "page " << p << " past slot " << first;
    }
  }
}

}  // namespace
