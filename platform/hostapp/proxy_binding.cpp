/*
 * Looks through the host's loaded plug-in files for one fixed file name and resolves the four
 * scatter proxy functions from its module.
 */
#include "proxy_binding.h"

#include "host/interface.h"
#include "host/mstr.h"

namespace {
constexpr const char* kPluginFile = "Verrandor.dlo";
}  // namespace

bool BindProxyInterface(ProxyInterface& proxy, std::string& error) {
  DllDir& dlls = GetCOREInterface()->GetDllDir();
  for (int i = 0; i < dlls.Count(); ++i) {
    // The name must match exactly, including case. The first match settles the result, with no
    // search beyond it.
    if (Utf8String(dlls[i].GetFileName()) != kPluginFile) continue;
    HMODULE module = dlls[i].GetHandle();
    // GetProcAddress returns an untyped pointer, so the casts hold only while these types match
    // the plug-in's exports. After a failure some members may be set, so use the struct only on
    // true.
    proxy.calculate = reinterpret_cast<CalculateScatterProxyProc>(GetProcAddress(module, "calculateScatterProxy"));
    proxy.count = reinterpret_cast<GetScatterProxyCountProc>(GetProcAddress(module, "getScatterProxyCount"));
    proxy.records = reinterpret_cast<GetScatterProxyProc>(GetProcAddress(module, "getScatterProxy"));
    proxy.release = reinterpret_cast<FreeScatterProxyProc>(GetProcAddress(module, "freeScatterProxy"));
    if (proxy.calculate && proxy.count && proxy.records && proxy.release) return true;
    error = std::string(kPluginFile) + " lacks the scatter proxy interface";
    return false;
  }
  error = std::string(kPluginFile) + " is not loaded";
  return false;
}
