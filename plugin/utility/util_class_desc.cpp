#include "paint/util_class_desc.h"

#include "paint/verrandor_util.h"
#include "scatter/class_ids.h"
#include "scatter/plugin_entry.h"

namespace verrandor {

void* VerrandorUtilClassDesc::Create(BOOL) { return static_cast<UtilityObj*>(GetVerrandorUtil()); }
Class_ID VerrandorUtilClassDesc::ClassID() { return VERRANDOR_UTIL_CLASS_ID; }
HINSTANCE VerrandorUtilClassDesc::HInstance() { return ModuleHandle(); }

VerrandorUtilClassDesc* GetVerrandorUtilDesc() {
  static VerrandorUtilClassDesc descriptor;
  return &descriptor;
}

}  // namespace verrandor
