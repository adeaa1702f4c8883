/*
 * Fills a connector's binding by searching the host's DLL directory for the object plug-in and
 * looking up its exports by name. A binding is usable only after true: a failed call can leave
 * some pointers set and others null.
 */
#include "proxy/scatter_proxy_binding.h"

#include "host/interface.h"
#include "profile/host_profile.h"

namespace {
constexpr const MCHAR* kObjectPluginFile = _M("Verrandor.dlo");

template <class Proc>
bool Bind(HMODULE module, const char* name, Proc& proc) {
  proc = reinterpret_cast<Proc>(GetProcAddress(module, name));
  return proc != nullptr;
}
}  // namespace

bool BindScatterProxyExports(ScatterProxyBinding& b) {
  const DllDir& dllDir = GetCOREInterface()->GetDllDir();
  const int count = host_profile::DllCount(dllDir);
  for (int i = 0; i < count; ++i) {
    const DllDesc& dll = host_profile::DllEntry(dllDir, i);
    if (!host_profile::SameFileName(dll.GetFileName(), kObjectPluginFile)) continue;
    const HMODULE module = dll.GetHandle();
    // The chain stops at the first missing export, so the pointers after it keep their earlier
    // values.
    if (!Bind(module, "calculateScatterProxy", b.calculateScatterProxy) ||
        !Bind(module, "freeScatterProxy", b.freeScatterProxy) ||
        !Bind(module, "getScatterProxyCount", b.getScatterProxyCount) ||
        !Bind(module, "getScatterProxy", b.getScatterProxy))
      return false;
    // Kept in separate variables so that all three are looked up even when one is missing.
    const bool get = Bind(module, "getObjectMeshSample", b.getObjectMeshSample);
    const bool add = Bind(module, "addObjectMeshSample", b.addObjectMeshSample);
    const bool remove = Bind(module, "deleteObjectMeshSample", b.deleteObjectMeshSample);
    return get && add && remove;
  }
  return false;
}
