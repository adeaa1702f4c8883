#include "scatter_proxy_binding.h"

namespace lumivane {

ScatterProxyBinding scatterProxy;

bool BindScatterProxyInterface() { return BindScatterProxyExports(scatterProxy); }

}  // namespace lumivane
