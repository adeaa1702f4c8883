/*
 * Supplies the storage behind the instance buffers, either freshly allocated by Init or recycled
 * through one static spare of render records. KeepSpareRenderRecords puts storage in;
 * InitRenderBuffer and AllocateRenderRecords move it out, so it has one owner at a time. The
 * spare's room goes back to 0 whenever its storage leaves. StreamBytes is separate: the copy
 * behind StoreRun.
 */
#include "engine/instance_buffer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "plugin/plugin_log.h"

namespace verrandor {

void StreamBytes(void* dst, const void* src, size_t n) {
  auto* out = static_cast<char*>(dst);
  const auto* in = static_cast<const char*>(src);
  // Up to the first 16-byte boundary of the destination and after the last one: plain copies.
  const size_t head = std::min(n, (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16);
  // For a destination address ending in hex 4, head is 12, or n if that is smaller.
  std::memcpy(out, in, head);
  size_t done = head;
  const auto stream = [&](size_t at) {
    // Only the destination was aligned, so the source needs the unaligned load.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + at), block);
  };
  // Four blocks a step while they last, then one.
  for (; done + 64 <= n; done += 64)
    for (size_t b = 0; b < 64; b += 16) stream(done + b);
  for (; done + 16 <= n; done += 16) stream(done);
  std::memcpy(out + done, in + done, n - done);
  // Streaming stores are weakly ordered: without the fence, a later release store could become
  // visible before the data.
  _mm_sfence();
}

template <class Record>
bool InstanceBuffer<Record>::Init(int32_t slots, int32_t roomAfter) {
  Free();
  if (slots <= 0) return true;
  const int32_t storage = StorageRoom(slots, roomAfter);
  owned = AllocateRecords<Record>(storage);
  if (owned == nullptr) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  records = owned.get();
  capacity = slots;
  room = storage;
  return true;
}

// Init is defined in this file, so another record type needs its own line here to link.
template class InstanceBuffer<ScatterProxy>;
template class InstanceBuffer<PreviewInstance>;

namespace {
struct SpareRenderRecords {
  RecordArray<ScatterProxy> storage;
  int32_t room = 0;
};
SpareRenderRecords& Spare() {
  static SpareRenderRecords spare;
  return spare;
}
}  // namespace

bool InitRenderBuffer(InstanceBuffer<ScatterProxy>& buffer, int32_t capacity, int32_t roomAfter) {
  SpareRenderRecords& spare = Spare();
  // Spare storage too small for this buffer is let go before the buffer allocates its own.
  if (spare.room < InstanceBuffer<ScatterProxy>::StorageRoom(capacity, roomAfter))
    ReleaseSpareRenderRecords();
  const bool made = buffer.Reuse(spare.storage, spare.room, capacity, roomAfter);
  // Reuse leaves the spare in place when capacity is 0 or less; its room must then stay.
  if (spare.storage == nullptr) spare.room = 0;
  return made;
}

RecordArray<ScatterProxy> AllocateRenderRecords(int32_t count, int32_t& room) {
  SpareRenderRecords& spare = Spare();
  if (spare.storage != nullptr && spare.room >= count) {
    room = spare.room;
    spare.room = 0;
    return std::move(spare.storage);
  }
  ReleaseSpareRenderRecords();
  // Set even when the allocation fails, so callers must test the returned pointer.
  room = std::max(count, 1);
  return AllocateRecords<ScatterProxy>(count);
}

void KeepSpareRenderRecords(RecordArray<ScatterProxy> storage, int32_t room) {
  Spare().storage = std::move(storage);
  // Tests the member because the parameter has been moved from.
  Spare().room = Spare().storage != nullptr ? room : 0;
}

void ReleaseSpareRenderRecords() { KeepSpareRenderRecords(nullptr, 0); }

bool InitPreviewBuffer(InstanceBuffer<PreviewInstance>& buffer, int32_t capacity) {
  return buffer.Init(capacity);
}

}  // namespace verrandor
