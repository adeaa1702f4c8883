/*
 * Gives the host the one utility object and its one descriptor, both function-local statics, so
 * repeated calls answer the same two addresses.
 */
#include "utility/util_class_desc.h"

#include "plugin/class_ids.h"
#include "plugin/plugin_entry.h"
#include "utility/verrandor_util.h"

namespace verrandor {

// Cast before the conversion to void*, so the pointer is that of the UtilityObj base.
void* VerrandorUtilClassDesc::Create(BOOL) { return static_cast<UtilityObj*>(GetVerrandorUtil()); }
Class_ID VerrandorUtilClassDesc::ClassID() { return VERRANDOR_UTIL_CLASS_ID; }
HINSTANCE VerrandorUtilClassDesc::HInstance() { return ModuleHandle(); }

VerrandorUtilClassDesc* GetVerrandorUtilDesc() {
  static VerrandorUtilClassDesc descriptor;
  return &descriptor;
}

}  // namespace verrandor
