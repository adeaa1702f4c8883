#pragma once
// Arrays of records in raw storage: each record is constructed where it is written, and the
// storage goes without running destructors (the records have none). A large array so costs
// nothing until it is written, and no thread constructs it element by element.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace verrandor {

struct RawRecordsFree {
  void operator()(void* p) const { ::operator delete(p); }
};
template <class Record>
using RecordArray = std::unique_ptr<Record[], RawRecordsFree>;

// Storage for `count` records (at least 1), or null when memory runs out.
template <class Record>
RecordArray<Record> AllocateRecords(int32_t count) {
  const size_t slots = count > 0 ? static_cast<size_t>(count) : 1;
  return RecordArray<Record>(
      static_cast<Record*>(::operator new(sizeof(Record) * slots, std::nothrow)));
}

// Makes the memory pages under [begin, begin + bytes) present in one call, instead of one fault
// at the first write into each fresh page; their contents stay as they are. Nothing happens
// where the system cannot do it (the pages then come at their first write, as always).
void MapInPages(void* begin, size_t bytes);

}  // namespace verrandor
