// The plug-in file's front door: the DLL entry point and the exported host plug-in functions.
#include "plugin/plugin_entry.h"

#include "collision/collision_object_class_desc.h"
#include "handoff/connector_loading.h"
#include "handoff/render_notifications.h"
#include "host/interface.h"
#include "host/notify.h"
#include "host/plugin_api.h"
#include "lists/list_box_classes.h"
#include "maps/verrandor_mask_class_desc.h"
#include "maps/verrandor_tex_class_desc.h"
#include "paint/brush_modes.h"
#include "paint/painter_class_desc.h"
#include "plugin/plugin_log.h"
#include "profile/host_profile.h"
#include "scatter/verrandor_class_desc.h"
#include "utility/util_class_desc.h"

namespace verrandor {

namespace {
// Null until DllMain handles the process attach.
HINSTANCE moduleHandle = nullptr;

void RegisterListBoxClasses(HINSTANCE instance) {
  for (const auto& listBox : kListBoxWindowClasses) {
    // Zero-initialised, so the fields not set below, such as the cursor and background brush, stay
    // null.
    WNDCLASS windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = listBox.procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = listBox.className;
    // A class that fails to register only means its list view will not appear.
    RegisterClass(&windowClass);
  }
}

// Bounds LibClassDesc and is what LibNumberClasses reports, so it must match the cases of
// ClassDescAt: a case 6 would stay unreachable until this became 7.
constexpr int kNumberOfClasses = 6;

// The class descriptor of each index, made on first request.
ClassDesc* ClassDescAt(int i) {
  switch (i) {
    case 0: return GetVerrandorClassDesc();
    case 1: return GetVerrandorCollisionDesc();
    case 2: return GetVerrandorMaskDesc();
    case 3: return GetVerrandorTexDesc();
    case 4: return GetVerrandorUtilDesc();
    case 5: return GetVerrandorPainterDesc();
    default: return nullptr;
  }
}
}  // namespace

HINSTANCE ModuleHandle() { return moduleHandle; }

}  // namespace verrandor

using namespace verrandor;

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, ULONG reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  // Reached only on process attach, since other reasons return above. The handle is kept first, so
  // ModuleHandle works from here on; thread attach and detach calls are then switched off, as
  // nothing here handles them.
  moduleHandle = instance;
  DisableThreadLibraryCalls(instance);
  RegisterListBoxClasses(instance);
  return TRUE;
}

DLLEXPORT const MCHAR* LibDescription() {
  return _M("Verrandor: scatters copies of objects over surfaces and splines");
}

DLLEXPORT int LibNumberClasses() { return kNumberOfClasses; }

DLLEXPORT ClassDesc* LibClassDesc(int i) {
  // Valid indices are 0 to 5; -1 or 6 gets null without a descriptor being requested.
  if (i < 0 || i >= kNumberOfClasses) return nullptr;
  return ClassDescAt(i);
}

// The host reads this word to tell whether the plug-in was built for a compatible release.
DLLEXPORT ULONG LibVersion() { return host_profile::kPluginVersionWord; }

DLLEXPORT int LibInitialize() {
  LogMessage(SYSLOG_INFO, "Version %s", kVersionString);
  // DllMain runs under the loader lock, where calls into other modules risk a deadlock, so the
  // host callbacks are registered here. The null argument is the context pointer handed back to
  // each callback.
  RegisterNotification(OnSystemStartup, nullptr, NOTIFY_SYSTEM_STARTUP);
  RegisterNotification(OnPreRender, nullptr, NOTIFY_PRE_RENDER);
  RegisterNotification(OnPostRender, nullptr, NOTIFY_POST_RENDER);
  RegisterNotification(OnPostRenderFrame, nullptr, NOTIFY_POST_RENDERFRAME);
  return TRUE;
}

DLLEXPORT int LibShutdown() {
  LogMessage(SYSLOG_INFO, "LibShutdown");
  verrandor::DestroyBrushModes();
  return TRUE;
}
