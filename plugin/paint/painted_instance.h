#pragma once
// One painted instance of a paint object: 80 bytes, laid out the same in memory and in the
// object's chunk of the scene file (little-endian, no pointers), so the instance array is
// saved and loaded as it stands.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/record_array.h"
#include "host/matrix3.h"
#include "host/save_load.h"

namespace verrandor {

struct PaintedInstance {
  // World placement without the source's object offset: the instance's full transform is its
  // source slot's offsetTm times tm. Its flags word is saved unchanged.
  Matrix3 tm;
  uint8_t selected = 0;  // 1 while selected as a sub-object
  uint8_t padding1[3] = {};
  int32_t sourceIndex = 0;  // entry of the source table whose object the instance shows
  float reserved[3] = {};   // read by nothing
  int32_t random = 0;
  uint8_t hidden = 0;  // 1 while hidden
  uint8_t padding2[3] = {};
};

static_assert(sizeof(PaintedInstance) == 80);
static_assert(offsetof(PaintedInstance, selected) == 52 && offsetof(PaintedInstance, sourceIndex) == 56);
static_assert(offsetof(PaintedInstance, reserved) == 60 && offsetof(PaintedInstance, random) == 72);
static_assert(offsetof(PaintedInstance, hidden) == 76);
static_assert(std::endian::native == std::endian::little, "the chunk is the array's memory, little-endian");

// Frees an instance array the way it was made: with delete[] when it came from new[], or as raw
// record storage (record_array.h) when it is the storage of render records that a conversion
// turned into instances where they lay.
struct PaintedInstancesFree {
  bool rawStorage = false;
  RawRecordsFree freeRawStorage;  // how the render records' storage goes
  PaintedInstancesFree() = default;
  explicit PaintedInstancesFree(RawRecordsFree freeRawStorage) : rawStorage(true), freeRawStorage(freeRawStorage) {}
  // Implicit, so that an array made with new[] (a std::unique_ptr<PaintedInstance[]>) converts.
  PaintedInstancesFree(std::default_delete<PaintedInstance[]>) {}
  void operator()(PaintedInstance* instances) const {
    if (rawStorage)
      freeRawStorage(instances);
    else
      delete[] instances;
  }
};
using PaintedInstanceArray = std::unique_ptr<PaintedInstance[], PaintedInstancesFree>;

// The chunk of the paint object's own data: int32 instance count, then the records.
inline constexpr USHORT kPaintedInstancesChunk = 0x000A;

// Whether a record's sourceIndex names one of the 200 source slots. A record whose index does
// not is kept as it is, and shown, rendered and collapsed as one whose slot has no node.
inline bool IsSourceIndex(int32_t sourceIndex) { return sourceIndex >= 0 && sourceIndex < 200; }

}  // namespace verrandor
