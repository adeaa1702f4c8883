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
#include <type_traits>

#include "engine/record_array.h"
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

// Copies n bytes from src to dst (which do not overlap) with stores that go around the caches,
// and waits until they are all done, so that whoever synchronises with the writer afterwards
// sees them.
void StreamBytes(void* dst, const void* src, size_t n);

template <class Record>
class InstanceBuffer {
 public:
  InstanceBuffer() = default;
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  // Makes `slots` record slots (none for 0 or less) and sets count to 0, in storage with room
  // for `roomAfter` more records after them (for whoever takes the records over and adds to
  // them). The slots are raw storage: a worker constructs the record of the slot it claimed,
  // so a large buffer costs nothing until it is written. Out of memory: error 6 in the log, no
  // slot (every claim fails) and false.
  bool Init(int32_t slots, int32_t roomAfter = 0);
  // As Init, but takes over `spare` (storage of `room` records) when it has room for all the
  // slots and the room after them, so that a buffer made again and again writes into memory it
  // already has.
  bool Reuse(RecordArray<Record>& spare, int32_t spareRoom, int32_t slots, int32_t roomAfter = 0) {
    if (spare == nullptr || spareRoom < StorageRoom(slots, roomAfter) || slots <= 0)
      return Init(slots, roomAfter);
    Free();
    owned = std::move(spare);
    records = owned.get();
    capacity = slots;
    room = spareRoom;
    // Another computation wrote into this storage: its pages are there.
    mappedSlots.store(slots, std::memory_order_relaxed);
    return true;
  }
  // Makes the buffer write into `slots` records of storage the caller owns, from `storage` on.
  void Lend(Record* storage, int32_t slots) {
    Free();
    records = storage;
    capacity = slots;
    mappedSlots.store(slots, std::memory_order_relaxed);
  }
  void Free() {
    owned.reset();
    records = nullptr;
    capacity = room = 0;
    count.store(0);
    mappedSlots.store(0, std::memory_order_relaxed);
  }
  // The records the buffer's own storage has room for (at least capacity).
  int32_t Room() const { return room; }
  // The storage for slots and roomAfter records after them: their sum, or as many as an int32
  // counts when it is more.
  static int32_t StorageRoom(int32_t slots, int32_t roomAfter) {
    const int64_t wanted = static_cast<int64_t>(std::max(slots, 0)) + std::max(roomAfter, 0);
    return static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX));
  }

  // Claims n consecutive slots and answers the first; the claimer writes those below
  // capacity. Every claim counts, so count may end above capacity. In storage of its own
  // that no computation wrote before, the claim also maps in the pages of the slots ahead
  // of it, so that the claimers write into present pages.
  int32_t ClaimSlots(int32_t n) {
    const int32_t first = count.fetch_add(n);
    MapAhead(first + n);
    return first;
  }
  void Store(int32_t slot, const Record& record) { std::construct_at(&records[slot], record); }
  // Writes records[0 .. n - 1] into the slots first .. first + n - 1, past the caches: the
  // records are read long after (by the renderer), and writing around the caches neither reads
  // the slots' old contents from memory first nor pushes out what the workers read.
  void StoreRun(int32_t first, const Record* run, int32_t n) {
    static_assert(std::is_trivially_copyable_v<Record>);
    if (n > 0) StreamBytes(&records[first], run, sizeof(Record) * static_cast<size_t>(n));
  }

  // How many records the workers wrote.
  int32_t Size() const { return std::min(capacity, count.load()); }
  const Record* Records() const { return records; }

  // Hands its own storage over after the workers joined, without a copy: its first Size()
  // slots hold the records and the slots above were never written (they take address space
  // but no memory). Null when the buffer holds no record. The buffer is empty afterwards.
  RecordArray<Record> TakeRecords() {
    RecordArray<Record> out;
    if (Size() > 0) out = std::move(owned);
    Free();
    return out;
  }

  int32_t capacity = 0;
  std::atomic<int32_t> count{0};

 private:
  // Fresh pages are mapped in a window at a time, one window ahead of the claims: a fault per
  // page costs far more than the same pages mapped in one call, and the slots mapped beyond
  // those written stay within two windows (a computation that keeps few of its candidates
  // takes no more memory than before).
  static constexpr int32_t kMapWindowSlots =
      static_cast<int32_t>((size_t{1} << 20) / sizeof(Record) + 1);
  // Makes sure the slots below min(end + one window, capacity) lie in mapped pages; the
  // claimer that moves the mark maps the window it moved it over.
  void MapAhead(int32_t end) {
    int32_t mapped = mappedSlots.load(std::memory_order_relaxed);
    const int32_t wanted = std::min(capacity, end > capacity - kMapWindowSlots
                                                  ? capacity
                                                  : end + kMapWindowSlots);
    while (mapped < wanted) {
      const int32_t next = mapped > capacity - kMapWindowSlots ? capacity
                                                               : mapped + kMapWindowSlots;
      if (!mappedSlots.compare_exchange_weak(mapped, next, std::memory_order_relaxed)) continue;
      MapInPages(&records[mapped], sizeof(Record) * static_cast<size_t>(next - mapped));
      mapped = next;
    }
  }

  RecordArray<Record> owned;  // the storage Init made or Reuse took
  int32_t room = 0;           // of owned
  Record* records = nullptr;  // where the records go
  std::atomic<int32_t> mappedSlots{0};  // the slots below lie in mapped pages
};

// Allocation of the buffers of the two sets; both log error 6 when memory runs out. A render
// buffer has room for `roomAfter` more records after its capacity, and takes the spare render
// records when they have room for it.
bool InitRenderBuffer(InstanceBuffer<ScatterProxy>& buffer, int32_t capacity, int32_t roomAfter = 0);

// Render records for `count` records (at least 1), the spare ones when they have room, or null
// when memory runs out (nothing logged); room tells how many the storage holds.
RecordArray<ScatterProxy> AllocateRenderRecords(int32_t count, int32_t& room);

// The spare render records: the storage of the records of the last render frame, kept when the
// frame lets them go so that the next frame writes its records into pages it already has
// instead of fresh ones. One storage at a time; released when the render ends.
void KeepSpareRenderRecords(RecordArray<ScatterProxy> storage, int32_t room);
void ReleaseSpareRenderRecords();
bool InitPreviewBuffer(InstanceBuffer<PreviewInstance>& buffer, int32_t capacity);
template <class Record>
void FreeInstanceBuffer(InstanceBuffer<Record>& buffer) {
  buffer.Free();
}

}  // namespace verrandor
