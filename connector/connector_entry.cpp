// A connector's front door: the DLL entry point and the exported host plug-in functions.
#include "connector_entry.h"

#include "connector_strings.h"
#include "host/plugin_api.h"
#include "profile/host_profile.h"

using namespace connector;

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, ULONG reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    SetModuleHandle(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

DLLEXPORT const MCHAR* LibDescription() { return GetString(IDS_LIBDESCRIPTION); }

DLLEXPORT int LibNumberClasses() { return 1; }

DLLEXPORT ClassDesc* LibClassDesc(int i) { return i == 0 ? TheClassDesc() : nullptr; }

DLLEXPORT ULONG LibVersion() { return host_profile::kPluginVersionWord; }

// True when Verrandor.dlo is loaded with all seven functions of its scatter proxy interface.
DLLEXPORT int LibInitialize() { return BindScatterProxyExports(TheScatterProxyBinding()) ? TRUE : FALSE; }
