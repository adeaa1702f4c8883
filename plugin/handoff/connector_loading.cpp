/*
 * Picks connector files by the renderer classes registered with the host and has the host load
 * them at start-up. OnSystemStartup looks each renderer up by class id, SelectVRayConnectorFile
 * turns the V-Ray class name into a file name, and LoadConnector loads the file and logs the
 * result.
 */
#include "handoff/connector_loading.h"

#include "host/interface.h"
#include "host/mstr.h"
#include "host/notify.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_log.h"
#include "profile/host_profile.h"

namespace verrandor {

namespace {
struct ConnectorChoice {
  const MCHAR* nameContains;
  const MCHAR* fileName;
};

// Tested in this order; the service-pack names come before the version numbers.
constexpr ConnectorChoice kVRayConnectors[] = {
    {_M("SP2"), _M("VerrandorVRaySP2.dlo")},     {_M("SP3"), _M("VerrandorVRaySP3.dlo")},
    {_M("SP4"), _M("VerrandorVRaySP4.dlo")},     {_M("SP5"), _M("VerrandorVRaySP5.dlo")},
    {_M("SP6"), _M("VerrandorVRaySP6.dlo")},     {_M("2.00."), _M("VerrandorVRay20001.dlo")},
    {_M("2.10."), _M("VerrandorVRay21001.dlo")}, {_M("2.20."), _M("VerrandorVRay22002.dlo")},
};
constexpr const MCHAR* kNewestVRayConnector = _M("VerrandorVRay23001.dlo");

ClassDesc* FindRenderer(const Class_ID& id) {
  return GetCOREInterface()->GetDllDir().ClassDir().FindClass(RENDERER_CLASS_ID, id);
}
}  // namespace

// The first match in table order wins: a name holding both "SP3" and "2.00." gets
// VerrandorVRaySP3.dlo. A null name, or one without a match, falls through to the newest
// connector.
const MCHAR* SelectVRayConnectorFile(const MCHAR* rendererClassName) {
  if (rendererClassName != nullptr)
    for (const auto& choice : kVRayConnectors)
      if (host_profile::ContainsText(rendererClassName, choice.nameContains)) return choice.fileName;
  return kNewestVRayConnector;
}

void LoadConnector(const MCHAR* fileName) {
  Interface* core = GetCOREInterface();
  const MCHAR* folder = core->GetDir(APP_MAXROOT_DIR);
  DllDir& dllDir = core->GetDllDir();
  // Success is judged by whether the number of loaded modules changes, so the count must be taken
  // before the load.
  const int before = dllDir.Count();
  const std::string name = Utf8String(fileName);
  LogMessage(SYSLOG_DEBUG, "Try to load %s%s", Utf8String(folder).c_str(), name.c_str());
  dllDir.LoadDllsFromDir(folder, fileName);
  if (dllDir.Count() != before)
    LogMessage(SYSLOG_INFO, "%s is loaded.", name.c_str());
  else
    LogMessage(SYSLOG_WARN, "%s failed to load.", name.c_str());
}

void OnSystemStartup(void*, NotifyInfo*) {
  if (ClassDesc* vray = FindRenderer(VRAY_RENDERER_CLASS_ID))
    LoadConnector(SelectVRayConnectorFile(vray->ClassName()));
  // Independent of the V-Ray branch: with both renderers present, both connectors are loaded.
  if (FindRenderer(MENTALRAY_RENDERER_CLASS_ID)) LoadConnector(kMentalRayConnectorFile);
}

}  // namespace verrandor
