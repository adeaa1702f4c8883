// The connector's front door: the DLL entry point and the exported host plug-in functions.
#include "host/plugin_api.h"
#include "lumivane_class_desc.h"
#include "lumivane_strings.h"
#include "scatter_proxy_binding.h"

using namespace lumivane;

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, ULONG reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    SetModuleHandle(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

DLLEXPORT const MCHAR* LibDescription() { return GetString(IDS_LIBDESCRIPTION); }

DLLEXPORT int LibNumberClasses() { return 1; }

DLLEXPORT ClassDesc* LibClassDesc(int i) { return i == 0 ? GetLumivaneClassDesc() : nullptr; }

DLLEXPORT ULONG LibVersion() { return Get3DSMAXVersion(); }

DLLEXPORT int LibInitialize() { return BindScatterProxyInterface() ? TRUE : FALSE; }
