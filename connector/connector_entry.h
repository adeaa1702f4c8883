#pragma once
// What a connector gives the entry points it shares with the other connectors
// (connector_entry.cpp): its one class descriptor and the table its LibInitialize binds.
#include "host/class_desc.h"
#include "proxy/scatter_proxy_binding.h"

namespace connector {

ClassDesc* TheClassDesc();
ScatterProxyBinding& TheScatterProxyBinding();

}  // namespace connector
