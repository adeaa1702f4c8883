/*
 * Finds four functions that a loaded object plug-in exports, then uses them to time one
 * computation of the render instances and to count the records by node name. The lookup comes
 * first, so a missing plug-in or function ends the command before anything is printed or
 * broadcast. After it the order matters: the pre-render notification, the calculation, the count
 * and records, the release, and last the two closing notifications.
 */
#include "instance_summary.h"

#include <chrono>
#include <cstring>
#include <map>

#include "host/inode.h"
#include "host/interface.h"
#include "host/notify.h"
#include "host/printable_text.h"
#include "proxy/scatter_proxy.h"

namespace {

constexpr const char* kPluginFile = "Verrandor.dlo";

// The pointers may be called only after BindProxyInterface returned true; PrintInstanceSummary
// does not test them again.
struct ProxyInterface {
  CalculateScatterProxyProc calculate = nullptr;
  GetScatterProxyCountProc count = nullptr;
  GetScatterProxyProc records = nullptr;
  FreeScatterProxyProc release = nullptr;
};

bool BindProxyInterface(ProxyInterface& proxy, std::string& error) {
  DllDir& dlls = GetCOREInterface()->GetDllDir();
  for (int i = 0; i < dlls.Count(); ++i) {
    if (std::strcmp(dlls[i].GetFileName(), kPluginFile) != 0) continue;
    HMODULE module = dlls[i].GetHandle();
    proxy.calculate = reinterpret_cast<CalculateScatterProxyProc>(GetProcAddress(module, "calculateScatterProxy"));
    proxy.count = reinterpret_cast<GetScatterProxyCountProc>(GetProcAddress(module, "getScatterProxyCount"));
    proxy.records = reinterpret_cast<GetScatterProxyProc>(GetProcAddress(module, "getScatterProxy"));
    proxy.release = reinterpret_cast<FreeScatterProxyProc>(GetProcAddress(module, "freeScatterProxy"));
    // The first plug-in with the right file name decides: if one function is absent, the search
    // stops with an error instead of trying later entries.
    if (proxy.calculate && proxy.count && proxy.records && proxy.release) return true;
    error = std::string(kPluginFile) + " lacks the scatter proxy interface";
    return false;
  }
  error = std::string(kPluginFile) + " is not loaded";
  return false;
}

}  // namespace

bool PrintInstanceSummary(TimeValue t, std::FILE* out, std::string& error) {
  ProxyInterface proxy;
  if (!BindProxyInterface(proxy, error)) return false;

  // t is in ticks, so the division gives the frame: at 160 ticks per frame, t = 800 prints frame
  // 5.
  std::fprintf(out, "Computing the render instances at frame %d ...\n", t / GetTicksPerFrame());
  std::fflush(out);
  BroadcastNotification(NOTIFY_PRE_RENDER);
  const auto start = std::chrono::steady_clock::now();
  proxy.calculate(t);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const int count = proxy.count();
  const ScatterProxy* records = proxy.records();
  std::map<std::string, int> perSource;
  // A null record pointer leaves the table empty while the total is still printed. Nodes that
  // share a name are added up under one line.
  for (int i = 0; records != nullptr && i < count; ++i)
    ++perSource[records[i].node ? records[i].node->GetName() : "(no node)"];
  std::fprintf(out, "Instances: %d in %.3f s\n", count, seconds);
  for (const auto& [name, n] : perSource) std::fprintf(out, "  %s: %d\n", PrintableText(name).c_str(), n);

  proxy.release();
  BroadcastNotification(NOTIFY_POST_RENDERFRAME);
  BroadcastNotification(NOTIFY_POST_RENDER);
  return true;
}
