#include "lumivane_strings.h"

namespace lumivane {

namespace {
HINSTANCE moduleHandle = nullptr;

struct StringEntry {
  int id;
  const MCHAR* text;
};
constexpr StringEntry kStrings[] = {
    {IDS_LIBDESCRIPTION, _M("Lumivane")},
    {IDS_CLASS_NAME, _M("Lumivane")},
    {IDS_PARAMS, _M("Base Param")},
};
}  // namespace

HINSTANCE ModuleHandle() { return moduleHandle; }
void SetModuleHandle(HINSTANCE instance) { moduleHandle = instance; }

const MCHAR* GetString(int id) {
  if (moduleHandle == nullptr) return nullptr;
  for (const StringEntry& entry : kStrings)
    if (entry.id == id) return entry.text;
  return nullptr;
}

}  // namespace lumivane
