#pragma once
// The workers' shared output: a fixed number of record slots and an atomic count of the slots
// claimed so far. A worker that yields an instance claims the next slot with one atomic add
// and writes it alone; readers take min(capacity, count) records after every worker joined.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "host/matrix3.h"
#include "proxy/scatter_proxy.h"

namespace verrandor {

// One instance of the preview set.
struct PreviewInstance {
  Matrix3 tm;                // source object space to world
  float color[3] = {};       // the instance colour
  int32_t sourceIndex = 0;   // entry 0..199
  int32_t seed = 0;          // the instance's random value
};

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

  // The slot for a new record, or -1 when the buffer is full. Every claim counts, so count
  // may end above capacity.
  int32_t Claim() {
    const int32_t slot = count.fetch_add(1);
    return slot < capacity ? slot : -1;
  }
  void Store(int32_t slot, const Record& record) { std::construct_at(&records[slot], record); }

  // How many records the workers wrote.
  int32_t Size() const { return std::min(capacity, count.load()); }
  const Record* Records() const { return records.get(); }

  int32_t capacity = 0;
  std::atomic<int32_t> count{0};

 private:
  struct RawFree {
    void operator()(Record* p) const { ::operator delete(p); }
  };
  std::unique_ptr<Record[], RawFree> records;
};

// Allocation of the buffers of the two sets; both log error 6 when memory runs out.
bool InitRenderBuffer(InstanceBuffer<ScatterProxy>& buffer, int32_t capacity);
bool InitPreviewBuffer(InstanceBuffer<PreviewInstance>& buffer, int32_t capacity);
template <class Record>
void FreeInstanceBuffer(InstanceBuffer<Record>& buffer) {
  buffer.Free();
}

}  // namespace verrandor
