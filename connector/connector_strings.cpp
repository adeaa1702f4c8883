// The lookup of a connector's strings with LoadString, each into a buffer of its own.
#include "connector_strings.h"

#include "win/resources.h"

namespace connector {

namespace {
HINSTANCE moduleHandle = nullptr;

constexpr int kBufferSize = 512;

// One buffer per string: a string handed out stays as it is while others are looked up.
struct StringBuffer {
  int id;
  MCHAR text[kBufferSize];
};
StringBuffer buffers[] = {{IDS_LIBDESCRIPTION, {}}, {IDS_CLASS_NAME, {}}, {IDS_PARAMS, {}}};
}  // namespace

HINSTANCE ModuleHandle() { return moduleHandle; }
void SetModuleHandle(HINSTANCE instance) { moduleHandle = instance; }

const MCHAR* GetString(int id) {
  if (moduleHandle == nullptr) return nullptr;
  for (StringBuffer& buffer : buffers)
    if (buffer.id == id) return LoadString(moduleHandle, id, buffer.text, kBufferSize) > 0 ? buffer.text : nullptr;
  return nullptr;
}

}  // namespace connector
