#include "engine/record_array.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/failing_allocations.h"
#include "win/windows.h"

namespace {

using verrandor::AllocateRecords;

// Arrays of a large page or more come whole from the system in large pages, or in ordinary
// pages where it refuses large ones; smaller arrays come from the heap. Each goes back the way
// it came (the sanitizers see a mismatch).
TEST(RecordArrays, LargeArraysComeInLargePagesOrElseOrdinaryPages) {
  const auto largePage = static_cast<int64_t>(GetLargePageMinimum());
  const int64_t large = largePage / 8 + 1;  // doubles over one large page
  {
    failing_allocations::CountedAllocations counted(1);
    auto small = AllocateRecords<double>(1000);
    auto whole = AllocateRecords<double>(large);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(small.get_deleter().wholePages);
    EXPECT_TRUE(whole.get_deleter().wholePages);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(whole.get()) % static_cast<uintptr_t>(largePage), 0u) << "in large pages";
    EXPECT_EQ(counted.Count(), 2) << "one try each";
    whole[large - 1] = 1.0;
  }
  failing_allocations::FailingAllocations refused(0);
  auto ordinary = AllocateRecords<double>(large);
  ASSERT_TRUE(refused.Failed()) << "the large pages were asked for first";
  ASSERT_NE(ordinary, nullptr);
  EXPECT_TRUE(ordinary.get_deleter().wholePages);
  ordinary[large - 1] = 1.0;
}

TEST(RecordArrays, ACountWhoseBytesDoNotFitGetsNothing) {
  EXPECT_EQ(AllocateRecords<double>(INT64_MAX), nullptr);
}

}  // namespace
