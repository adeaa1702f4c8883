// The render notifications: render nodes for the rendered objects before a render, the proxy
// records and the shared geometry table released after every frame, and the render nodes
// deleted after the render.
#include "handoff/render_notifications.h"

#include "engine/instance_buffer.h"
#include "handoff/render_list.h"
#include "handoff/render_nodes.h"
#include "handoff/scatter_proxy_cache.h"
#include "host/log_sys.h"
#include "plugin/plugin_log.h"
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
