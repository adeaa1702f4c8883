/*
 * Allocates the record slots of the render and preview sets, dropping the old ones first; on
 * failure the capacity stays 0.
 */
#include "scatter/instance_buffer.h"

#include "scatter/plugin_log.h"

namespace verrandor {

template <class Record>
bool InstanceBuffer<Record>::Init(int32_t slots) {
  Free();
  if (slots <= 0) return true;
  owned = AllocateRecords<Record>(slots);
  if (owned == nullptr) {
    LogError(kErrorOutOfMemory);
    return false;
  }
  records = owned.get();
  capacity = slots;
  return true;
}

// Init's body is visible only here, so another record type needs its own line.
template class InstanceBuffer<ScatterProxy>;
template class InstanceBuffer<PreviewInstance>;

bool InitRenderBuffer(InstanceBuffer<ScatterProxy>& buffer, int32_t capacity) {
  return buffer.Init(capacity);
}

bool InitPreviewBuffer(InstanceBuffer<PreviewInstance>& buffer, int32_t capacity) {
  return buffer.Init(capacity);
}

}  // namespace verrandor
