#pragma once
// The workers' shared output: a fixed number of record slots and an atomic count of the slots
// claimed so far. A worker claims slots with one atomic add and writes them alone; readers
// take min(capacity, count) records after every worker joined.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "host/matrix3.h"
#include "proxy/scatter_proxy.h"

namespace verrandor {

// One instance of the preview set.
struct PreviewInstance {
  Matrix3 tm;               // source object space to world
  float color[3] = {};      // the instance colour
  int32_t sourceIndex = 0;  // entry 0..199
  int32_t seed = 0;         // the instance's random value
};

// An array of records in raw storage: each record is constructed where it is written, and the
// storage goes without running destructors (the records have none).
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

template <class Record>
class InstanceBuffer {
 public:
  InstanceBuffer() = default;
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  // Makes `slots` record slots (none for 0 or less) and sets count to 0. The slots are raw
  // storage: a worker constructs the record of the slot it claimed, so a large buffer costs
  // nothing until it is written. Out of memory: error 6 in the log, no slot (every claim
  // fails) and false.
  bool Init(int32_t slots);
  void Free() {
    records.reset();
    capacity = 0;
    count.store(0);
  }

  // Claims n consecutive slots and answers the first; the claimer writes those below
  // capacity. Every claim counts, so count may end above capacity.
  int32_t ClaimSlots(int32_t n) { return count.fetch_add(n); }
  void Store(int32_t slot, const Record& record) { std::construct_at(&records[slot], record); }

  // How many records the workers wrote.
  int32_t Size() const { return std::min(capacity, count.load()); }
  const Record* Records() const { return records.get(); }

  // Hands the Size() records over as an array of exactly that many (null for none), after
  // the workers joined: a full buffer gives its own storage, any other is copied. The buffer
  // is empty afterwards. False when memory runs out (nothing is handed over, the buffer is
  // kept).
  bool TakeRecords(RecordArray<Record>& out) {
    const int32_t size = Size();
    if (size == 0) {
      out.reset();
    } else if (size == capacity) {
      out = std::move(records);
    } else {
      RecordArray<Record> copy = AllocateRecords<Record>(size);
      if (copy == nullptr) return false;
      std::uninitialized_copy_n(records.get(), size, copy.get());
      out = std::move(copy);
    }
    Free();
    return true;
  }

  int32_t capacity = 0;
  std::atomic<int32_t> count{0};

 private:
  RecordArray<Record> records;
};

// Allocation of the buffers of the two sets; both log error 6 when memory runs out.
bool InitRenderBuffer(InstanceBuffer<ScatterProxy>& buffer, int32_t capacity);
bool InitPreviewBuffer(InstanceBuffer<PreviewInstance>& buffer, int32_t capacity);
template <class Record>
void FreeInstanceBuffer(InstanceBuffer<Record>& buffer) {
  buffer.Free();
}

}  // namespace verrandor
