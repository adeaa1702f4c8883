/*
 * Defines the single scatterProxy object that other code reaches through the header.
 */
#include "scatter_proxy_binding.h"

namespace lumivane {

ScatterProxyBinding scatterProxy;

}  // namespace lumivane
