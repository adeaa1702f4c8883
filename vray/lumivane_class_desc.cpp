#include "lumivane_class_desc.h"

#include <new>

#include "lumivane.h"
#include "lumivane_ids.h"
#include "lumivane_strings.h"

namespace lumivane {

void* LumivaneClassDesc::Create(BOOL) { return static_cast<Object*>(new (std::nothrow) Lumivane); }
Class_ID LumivaneClassDesc::ClassID() { return LUMIVANE_CLASS_ID; }
const MCHAR* LumivaneClassDesc::InternalName() { return GetString(IDS_CLASS_NAME); }
HINSTANCE LumivaneClassDesc::HInstance() { return ModuleHandle(); }

LumivaneClassDesc* GetLumivaneClassDesc() {
  static LumivaneClassDesc desc;
  return &desc;
}

}  // namespace lumivane
