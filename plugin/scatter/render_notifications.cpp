// The render hand-off (gathering scatter objects, render nodes, releasing the proxy records)
// hangs off these handlers; until it exists they only mark the render in the log.
#include "scatter/render_notifications.h"

#include "host/log_sys.h"
#include "scatter/plugin_log.h"

namespace verrandor {

void OnPreRender(void*, NotifyInfo*) { LogMessage(SYSLOG_DEBUG, "Render Begin"); }

void OnPostRender(void*, NotifyInfo*) { LogMessage(SYSLOG_DEBUG, "Render End"); }

void OnPostRenderFrame(void*, NotifyInfo*) { LogMessage(SYSLOG_DEBUG, "Render Frame End"); }

}  // namespace verrandor
