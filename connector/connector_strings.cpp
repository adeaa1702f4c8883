// The connector's string table, declared as the module's resources and read with LoadString.
#include "lumivane_strings.h"

#include "win/resources.h"

namespace lumivane {

namespace {
HINSTANCE moduleHandle = nullptr;

const ModuleResources kResources{{},
                                 {{IDS_LIBDESCRIPTION, "Lumivane"},
                                  {IDS_CLASS_NAME, "Lumivane"},
                                  {IDS_PARAMS, "Base Param"}}};
const ResourceRegistration registration(kResources);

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

}  // namespace lumivane
