/*
 * Supplies the parts of the connector that the shared entry points ask for. During static
 * initialization the three strings are registered as module resources, and the descriptor later
 * reads its names back through connector::GetString. The entry points reach the descriptor, the
 * proxy binding and the string buffer size through functions in the connector namespace.
 */
#include "noctivane_class_desc.h"

#include <new>

#include "connector_entry.h"
#include "connector_strings.h"
#include "noctivane.h"
#include "noctivane_ids.h"
#include "profile/host_profile.h"
#include "win/resources.h"

namespace noctivane_connector {

namespace {
const ModuleResources kResources{{},
                                 {{connector::IDS_LIBDESCRIPTION, "Noctivane"},
                                  {connector::IDS_CLASS_NAME, "Noctivane"},
                                  {connector::IDS_PARAMS, "Base Param"}}};
const ResourceRegistration registration(kResources);
}  // namespace

ScatterProxyBinding scatterProxy;

// Converted to Object* before it becomes void*: with several base classes the addresses can
// differ, and a void* cannot be adjusted afterwards.
void* NoctivaneClassDesc::Create(BOOL) { return static_cast<Object*>(new (std::nothrow) Noctivane); }
const MCHAR* NoctivaneClassDesc::ClassName() { return connector::GetString(connector::IDS_CLASS_NAME); }
const MCHAR* NoctivaneClassDesc::InternalName() { return connector::GetString(connector::IDS_CLASS_NAME); }
Class_ID NoctivaneClassDesc::ClassID() { return NOCTIVANE_CLASS_ID; }

}  // namespace noctivane_connector

// What the shared entry points export and bind: one static class descriptor.
ClassDesc* connector::TheClassDesc() {
  // Built at the first call; later calls return the same address.
  static noctivane_connector::NoctivaneClassDesc desc;
  return &desc;
}
ScatterProxyBinding& connector::TheScatterProxyBinding() { return noctivane_connector::scatterProxy; }
// 256 bytes in the 8-bit builds, 512 characters in the wide ones.
int connector::StringBufferChars() { return static_cast<int>(host_profile::kConnectorStringChars); }
