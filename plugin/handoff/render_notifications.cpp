// The render notifications: render nodes for the rendered objects before a render, the proxy
// records and the shared geometry table released after every frame, and the render nodes
// deleted after the render.
#include "scatter/render_notifications.h"

#include "host/log_sys.h"
#include "scatter/instance_buffer.h"
#include "scatter/plugin_log.h"
#include "scatter/render_list.h"
#include "scatter/render_nodes.h"
#include "scatter/scatter_proxy_cache.h"
#include "scatter/verrandor_base_object.h"

namespace verrandor {

void OnPreRender(void*, NotifyInfo*) {
  LogMessage(SYSLOG_DEBUG, "Render Begin");
  ReadRenderHiddenFlag();
  RebuildRenderList();
  if (renderListHead == nullptr || !SelectConnectorClass()) return;
  for (VerrandorBaseObject* object = renderListHead; object != nullptr; object = object->nextRendered)
    object->AddRenderNodes();
}

void OnPostRender(void*, NotifyInfo*) {
  DeleteRenderNodes();
  ReleaseSpareRenderRecords();
  LogMessage(SYSLOG_DEBUG, "Render End");
}

void OnPostRenderFrame(void*, NotifyInfo*) {
  TheScatterProxyCache().Release();
  ForgetObjectMeshSamples();
  LogMessage(SYSLOG_DEBUG, "Render Frame End");
}

}  // namespace verrandor
