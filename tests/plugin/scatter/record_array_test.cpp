#include "scatter/record_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "failing_allocations.h"

namespace {

using verrandor::AllocateRecords;
using verrandor::kLargeRecordStorageBytes;
using verrandor::RecordArray;

struct Record {
  unsigned char bytes[104];
};
constexpr int32_t kFirstLargeCount =
    static_cast<int32_t>((kLargeRecordStorageBytes + sizeof(Record) - 1) / sizeof(Record));

// Writes every page of the storage, its last byte too, so that the sanitizers see the whole
// length is there.
void WriteEveryPage(RecordArray<Record>& records, int32_t count) {
  auto* bytes = reinterpret_cast<unsigned char*>(records.get());
  const size_t size = sizeof(Record) * static_cast<size_t>(count > 0 ? count : 1);
  for (size_t at = 0; at < size; at += 4096) bytes[at] = 1;
  bytes[size - 1] = 2;
}

// Storage by size, and what happens when an allocation is refused: large storage starts on a
// large page and is freed the way it came; a refused large allocation falls back to plain
// storage; a refused plain one leaves no storage. (The sanitizers check that each storage goes
// back through the form of delete that matches its new.)
TEST(RecordArray, StorageBySizeAndRefusal) {
  const struct Case {
    const char* what;
    int32_t count;
    std::optional<int> refuse;  // the allocation to refuse
    bool made, large;
  } cases[] = {
      {"no record (one slot)", 0, {}, true, false},
      {"just below a large page", kFirstLargeCount - 1, {}, true, false},
      {"a large page", kFirstLargeCount, {}, true, true},
      {"10^5 records", 100000, {}, true, true},
      {"large, aligned storage refused", 100000, 0, true, false},
      {"small, storage refused", 100, 0, false, false},
  };
  for (const Case& c : cases) {
    RecordArray<Record> records;
    bool refused = false;
    if (c.refuse) {
      failing_allocations::FailingAllocations failing(*c.refuse);
      records = AllocateRecords<Record>(c.count);
      refused = failing.Failed();
    } else {
      records = AllocateRecords<Record>(c.count);
    }
    EXPECT_EQ(refused, c.refuse.has_value()) << c.what;
    ASSERT_EQ(records != nullptr, c.made) << c.what;
    EXPECT_EQ(records.get_deleter().largePages, c.large) << c.what;
    if (!c.made) continue;
    if (c.large) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(records.get()) % kLargeRecordStorageBytes, 0u)
          << c.what;
    }
    WriteEveryPage(records, c.count);
  }
}

// The flags of the mapping that holds `address`, from /proc/self/smaps: a mapping's lines start
// with its address range ("first-end ..."), its flags follow on "VmFlags:".
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    const std::string first = line.substr(0, line.find(' '));
    const size_t dash = first.find('-');
    if (dash != std::string::npos)
      inside = at >= std::stoull(first.substr(0, dash), nullptr, 16) &&
               at < std::stoull(first.substr(dash + 1), nullptr, 16);
    else if (inside && line.rfind("VmFlags:", 0) == 0)
      return line.substr(8);
  }
  return "";
}

// Large storage is offered to the kernel for huge pages (where it has them), small storage is
// left alone.
TEST(RecordArray, LargeStorageIsAdvisedForHugePages) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "this kernel has no transparent huge pages";
  RecordArray<Record> large = AllocateRecords<Record>(4 * kFirstLargeCount);
  ASSERT_NE(large, nullptr);
  ASSERT_TRUE(large.get_deleter().largePages);
  EXPECT_NE(MappingFlags(large.get()).find(" hg"), std::string::npos) << MappingFlags(large.get());
}

}  // namespace
