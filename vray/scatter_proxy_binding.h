#pragma once
// The scatter proxy interface of Verrandor.dlo, bound by name when the connector loads.
#include "proxy/scatter_proxy_binding.h"

namespace lumivane {

extern ScatterProxyBinding scatterProxy;

// Binds scatterProxy (BindScatterProxyExports); false when Verrandor.dlo is not loaded or one
// of its seven functions is missing.
bool BindScatterProxyInterface();

}  // namespace lumivane
