#include "handoff/connector_loading.h"

#include "host/interface.h"
#include "host/notify.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_log.h"
#include "win/mbstring.h"

namespace verrandor {

namespace {
struct ConnectorChoice {
  const MCHAR* nameContains;
  const MCHAR* fileName;
};

// Tested in this order; the service-pack names come before the version numbers.
constexpr ConnectorChoice kVRayConnectors[] = {
    {"SP2", "VerrandorVRaySP2.dlo"},     {"SP3", "VerrandorVRaySP3.dlo"},
    {"SP4", "VerrandorVRaySP4.dlo"},     {"SP5", "VerrandorVRaySP5.dlo"},
    {"SP6", "VerrandorVRaySP6.dlo"},     {"2.00.", "VerrandorVRay20001.dlo"},
    {"2.10.", "VerrandorVRay21001.dlo"}, {"2.20.", "VerrandorVRay22002.dlo"},
};
constexpr const MCHAR* kNewestVRayConnector = "VerrandorVRay23001.dlo";

bool Contains(const MCHAR* text, const MCHAR* part) {
  return _mbsstr(reinterpret_cast<const unsigned char*>(text),
                 reinterpret_cast<const unsigned char*>(part)) != nullptr;
}

ClassDesc* FindRenderer(const Class_ID& id) {
  return GetCOREInterface()->GetDllDir().ClassDir().FindClass(RENDERER_CLASS_ID, id);
}
}  // namespace

const MCHAR* SelectVRayConnectorFile(const MCHAR* rendererClassName) {
  if (rendererClassName != nullptr)
    for (const auto& choice : kVRayConnectors)
      if (Contains(rendererClassName, choice.nameContains)) return choice.fileName;
  return kNewestVRayConnector;
}

void LoadConnector(const MCHAR* fileName) {
  Interface* core = GetCOREInterface();
  const MCHAR* folder = core->GetDir(APP_MAXROOT_DIR);
  DllDir& dllDir = core->GetDllDir();
  const int before = dllDir.Count();
  LogMessage(SYSLOG_DEBUG, "Try to load %s%s", folder, fileName);
  dllDir.LoadDllsFromDir(folder, fileName);
  if (dllDir.Count() != before)
    LogMessage(SYSLOG_INFO, "%s is loaded.", fileName);
  else
    LogMessage(SYSLOG_WARN, "%s failed to load.", fileName);
}

void OnSystemStartup(void*, NotifyInfo*) {
  if (ClassDesc* vray = FindRenderer(VRAY_RENDERER_CLASS_ID))
    LoadConnector(SelectVRayConnectorFile(vray->ClassName()));
  if (FindRenderer(MENTALRAY_RENDERER_CLASS_ID)) LoadConnector(kMentalRayConnectorFile);
}

}  // namespace verrandor
