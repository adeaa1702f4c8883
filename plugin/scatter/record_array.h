#pragma once
// Arrays of records in raw storage: each record is constructed where it is written, and the
// storage goes without running destructors (the records have none). A large array so costs
// nothing until it is written, and no thread constructs it element by element.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace verrandor {

// How a record array's storage was made, so that it goes back the way it came.
struct RawRecordsFree {
  bool largePages = false;  // made by the allocation for large arrays
  void operator()(void* p) const;
};
template <class Record>
using RecordArray = std::unique_ptr<Record[], RawRecordsFree>;

// Raw storage of `bytes` bytes, or null when memory runs out. Storage of at least
// kLargeRecordStorageBytes is laid out for large pages where the system has them; `free` is
// set to the way back.
inline constexpr size_t kLargeRecordStorageBytes = size_t{2} << 20;
void* AllocateRecordStorage(size_t bytes, RawRecordsFree& free);

// Storage for `count` records (at least 1), or null when memory runs out.
template <class Record>
RecordArray<Record> AllocateRecords(int32_t count) {
  const size_t slots = count > 0 ? static_cast<size_t>(count) : 1;
  RawRecordsFree free;
  void* storage = AllocateRecordStorage(sizeof(Record) * slots, free);
  return RecordArray<Record>(static_cast<Record*>(storage), free);
}

}  // namespace verrandor
