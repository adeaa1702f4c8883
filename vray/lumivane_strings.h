#pragma once
// The connector's string table (language 1033), looked up with the connectors' shared lookup.
#include "connector_strings.h"

namespace lumivane {

using connector::GetString;
using connector::IDS_CLASS_NAME;
using connector::IDS_LIBDESCRIPTION;
using connector::IDS_PARAMS;
using connector::ModuleHandle;
using connector::SetModuleHandle;

}  // namespace lumivane
