// The lookup of a connector's strings with LoadString, each into a buffer of its own.
#include "connector_strings.h"

#include <algorithm>

#include "win/resources.h"

namespace connector {

namespace {
HINSTANCE moduleHandle = nullptr;

constexpr int kLargestBuffer = 512;

// One buffer per string: a string handed out stays as it is while others are looked up.
struct StringBuffer {
  int id;
  MCHAR text[kLargestBuffer];
};
StringBuffer buffers[] = {{IDS_LIBDESCRIPTION, {}}, {IDS_CLASS_NAME, {}}, {IDS_PARAMS, {}}};
}  // namespace

HINSTANCE ModuleHandle() { return moduleHandle; }
void SetModuleHandle(HINSTANCE instance) { moduleHandle = instance; }

const MCHAR* GetString(int id) {
  if (moduleHandle == nullptr) return nullptr;
  for (StringBuffer& buffer : buffers)
    if (buffer.id == id) {
      const int size = std::clamp(StringBufferChars(), 1, kLargestBuffer);
      return LoadString(moduleHandle, id, buffer.text, size) > 0 ? buffer.text : nullptr;
    }
  return nullptr;
}

}  // namespace connector
