/*
 * Answers the host's questions that are the same for both texture maps: visibility by product id,
 * owning module and renderer support.
 */
#include "maps/map_class_desc.h"

#include "host/interface.h"
#include "host/renderer.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_entry.h"

namespace verrandor {

namespace {
constexpr int kHiddenFromAppID = 5;
}  // namespace

int MapClassDesc::IsPublic() { return GetAppID() != kHiddenFromAppID ? 1 : 0; }

HINSTANCE MapClassDesc::HInstance() { return ModuleHandle(); }

bool MapClassDesc::IsCompatibleWithRenderer(ClassDesc& rendererClassDesc) {
  const Class_ID renderer = rendererClassDesc.ClassID();
  // Tested first, so these two are accepted even if they offer the interface asked for below.
  if (renderer == MENTALRAY_RENDERER_CLASS_ID || renderer == kScanlineRendererClassID) return true;
  return rendererClassDesc.GetInterface(IMTLRENDER_COMPATIBILITY_RENDERER_INTERFACEID) == nullptr;
}

}  // namespace verrandor
