#pragma once
// The scatter proxy interface of Verrandor.dlo, bound by name at the start of every geometry-shader call.
#include "proxy/scatter_proxy_binding.h"

namespace noctivane {

extern ScatterProxyBinding scatterProxy;

// Binds scatterProxy (BindScatterProxyExports); false when Verrandor.dlo is not loaded or one
// of its seven functions is missing.
bool BindScatterProxy();

}  // namespace noctivane
