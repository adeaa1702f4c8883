#pragma once
// The scatter proxy interface of the loaded object plug-in, bound by name as a renderer
// connector binds it.
#include <string>

#include "proxy/scatter_proxy.h"

struct ProxyInterface {
  CalculateScatterProxyProc calculate = nullptr;
  GetScatterProxyCountProc count = nullptr;
  GetScatterProxyProc records = nullptr;
  FreeScatterProxyProc release = nullptr;
};

// Finds Verrandor.dlo among the host's loaded plug-in files and binds the functions; false
// with the reason when the file is not loaded or lacks one of them.
bool BindProxyInterface(ProxyInterface& proxy, std::string& error);
