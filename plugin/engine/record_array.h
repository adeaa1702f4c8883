#pragma once
// Arrays of records in raw storage: each record is constructed where it is written, and the
// storage goes without running destructors (the records have none). A large array so costs
// nothing until it is written, and no thread constructs it element by element.
//
// Arrays of at least a large page are pages of their own from the system (VirtualAlloc), large
// pages where it grants them: a fresh array of a million faces' sums then fills with a few page
// faults instead of thousands, and goes back to the system whole when freed.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace verrandor {

struct RawRecordsFree {
  bool wholePages = false;  // from VirtualAlloc, else from the heap
  void operator()(void* p) const;
};
template <class Record>
using RecordArray = std::unique_ptr<Record[], RawRecordsFree>;

// Storage for `bytes`, or null when memory runs out; `wholePages` tells how to free it.
void* AllocateRecordStorage(size_t bytes, bool& wholePages);

// Storage for `count` records (at least 1), or null when memory runs out.
template <class Record>
RecordArray<Record> AllocateRecords(int64_t count) {
  const size_t slots = count > 0 ? static_cast<size_t>(count) : 1;
  if (slots > SIZE_MAX / sizeof(Record)) return nullptr;
  bool wholePages = false;
  void* storage = AllocateRecordStorage(sizeof(Record) * slots, wholePages);
  return RecordArray<Record>(static_cast<Record*>(storage), RawRecordsFree{wholePages});
}

// Makes the memory pages under [begin, begin + bytes) present in one call, instead of one fault
// at the first write into each fresh page; their contents stay as they are. Nothing happens
// where the system cannot do it (the pages then come at their first write, as always).
void MapInPages(void* begin, size_t bytes);

}  // namespace verrandor
