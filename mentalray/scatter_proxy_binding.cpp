/*
 * Holds the binding that BindScatterProxy fills for the geometry shader.
 */
#include "scatter_proxy_binding.h"

namespace noctivane {

ScatterProxyBinding scatterProxy;

bool BindScatterProxy() { return BindScatterProxyExports(scatterProxy); }

}  // namespace noctivane
