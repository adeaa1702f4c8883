#include "proxy/scatter_proxy_binding.h"

#include "host/interface.h"
#include "win/mbstring.h"

namespace {
constexpr const MCHAR* kObjectPluginFile = _M("Verrandor.dlo");

template <class Proc>
bool Bind(HMODULE module, const char* name, Proc& proc) {
  proc = reinterpret_cast<Proc>(GetProcAddress(module, name));
  return proc != nullptr;
}

bool SameFileName(const MCHAR* a, const MCHAR* b) {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}
}  // namespace

bool BindScatterProxyExports(ScatterProxyBinding& b) {
  DllDir& dllDir = GetCOREInterface()->GetDllDir();
  for (int i = 0; i < dllDir.Count(); ++i) {
    if (!SameFileName(dllDir[i].GetFileName(), kObjectPluginFile)) continue;
    const HMODULE module = dllDir[i].GetHandle();
    if (!Bind(module, "calculateScatterProxy", b.calculateScatterProxy) ||
        !Bind(module, "freeScatterProxy", b.freeScatterProxy) ||
        !Bind(module, "getScatterProxyCount", b.getScatterProxyCount) ||
        !Bind(module, "getScatterProxy", b.getScatterProxy))
      return false;
    const bool get = Bind(module, "getObjectMeshSample", b.getObjectMeshSample);
    const bool add = Bind(module, "addObjectMeshSample", b.addObjectMeshSample);
    const bool remove = Bind(module, "deleteObjectMeshSample", b.deleteObjectMeshSample);
    return get && add && remove;
  }
  return false;
}
