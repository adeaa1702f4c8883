// The paint object's own part of a scene file: one chunk with the instance count and the
// instance array as it is in memory.
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "host/matrix3.h"
#include "paint/verrandor_painter.h"
#include "plugin/plugin_log.h"

namespace verrandor {

namespace {

constexpr uint64_t kRecordBytes = sizeof(PaintedInstance);
constexpr uint64_t kCountBytes = sizeof(int32_t);

bool WriteAll(ISave* isave, const void* data, uint64_t bytes) {
  ULONG written = 0;
  return isave->Write(data, static_cast<ULONG>(bytes), &written) == IO_OK && written == bytes;
}

bool ReadAll(ILoad* iload, void* data, uint64_t bytes) {
  ULONG read = 0;
  return iload->Read(data, static_cast<ULONG>(bytes), &read) == IO_OK && read == bytes;
}

// Whether every record's transform holds finite numbers only: a record whose transform does not
// is damage, which no reader could place.
bool AllTransformsFinite(const PaintedInstance* instances, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!IsFinite(instances[i].tm)) return false;
  return true;
}

// Reads the instance chunk into a new array that replaces the painter's only when the chunk is
// whole: a count that is negative or does not match the chunk's length, a short read, or a
// record whose transform is not finite is refused (error logged) and leaves the painter with no
// instances.
IOResult LoadInstances(VerrandorPainter& painter, ILoad* iload) {
  painter.SetInstances(nullptr, 0);
  const uint64_t length = iload->CurChunkLength();
  int32_t count = -1;
  if (length < kCountBytes || !ReadAll(iload, &count, kCountBytes) || count < 0 ||
      length != kCountBytes + kRecordBytes * static_cast<uint64_t>(count)) {
    LogError(kErrorDamagedInstances);
    return IO_ERROR;
  }
  if (count == 0) return IO_OK;
  std::unique_ptr<PaintedInstance[]> loaded(new (std::nothrow) PaintedInstance[static_cast<size_t>(count)]);
  if (loaded == nullptr) {
    LogError(kErrorOutOfMemory);
    return IO_ERROR;
  }
  if (!ReadAll(iload, loaded.get(), kRecordBytes * static_cast<uint64_t>(count)) ||
      !AllTransformsFinite(loaded.get(), count)) {
    LogError(kErrorDamagedInstances);
    return IO_ERROR;
  }
  painter.SetInstances(std::move(loaded), count);
  return IO_OK;
}

}  // namespace

IOResult VerrandorPainter::Save(ISave* isave) {
  // A chunk's length is 32 bits: a larger array cannot be saved. Nor can records that Load
  // would refuse.
  const uint64_t bytes = kRecordBytes * static_cast<uint64_t>(instanceCount);
  if (instanceCount < 0 || kCountBytes + bytes > std::numeric_limits<ULONG>::max() ||
      !AllTransformsFinite(instances.get(), instanceCount))
    return IO_ERROR;
  isave->BeginChunk(kPaintedInstancesChunk);
  const bool written = WriteAll(isave, &instanceCount, kCountBytes) &&
                       (bytes == 0 || WriteAll(isave, instances.get(), bytes));
  isave->EndChunk();
  return written ? IO_OK : IO_ERROR;
}

// Chunks other than the instance chunk are skipped; a second instance chunk replaces the first.
IOResult VerrandorPainter::Load(ILoad* iload) {
  for (;;) {
    const IOResult opened = iload->OpenChunk();
    if (opened == IO_END) return IO_OK;
    if (opened != IO_OK) return IO_ERROR;
    const IOResult result = iload->CurChunkID() == kPaintedInstancesChunk ? LoadInstances(*this, iload) : IO_OK;
    if (iload->CloseChunk() != IO_OK || result != IO_OK) return IO_ERROR;
  }
}

}  // namespace verrandor
