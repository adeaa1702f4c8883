// The render notifications: the render list at the start, the proxy records and the shared
// geometry table released after every frame. Render nodes for the connectors are not made yet.
#include "scatter/render_notifications.h"

#include "host/log_sys.h"
#include "scatter/plugin_log.h"
#include "scatter/render_list.h"
#include "scatter/scatter_proxy_cache.h"

namespace verrandor {

void OnPreRender(void*, NotifyInfo*) {
  LogMessage(SYSLOG_DEBUG, "Render Begin");
  ReadRenderHiddenFlag();
  RebuildRenderList();
}

void OnPostRender(void*, NotifyInfo*) { LogMessage(SYSLOG_DEBUG, "Render End"); }

void OnPostRenderFrame(void*, NotifyInfo*) {
  TheScatterProxyCache().Release();
  ForgetObjectMeshSamples();
  LogMessage(SYSLOG_DEBUG, "Render Frame End");
}

}  // namespace verrandor
