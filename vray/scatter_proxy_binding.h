#pragma once
// The scatter proxy interface of Verrandor.dlo, bound by name when the connector loads
// (LibInitialize, connector_entry.cpp).
#include "proxy/scatter_proxy_binding.h"

namespace lumivane {

extern ScatterProxyBinding scatterProxy;

}  // namespace lumivane
