// Registers the plug-in's resources while the module is loaded.
#include "scatter/verrandor_resources.h"

#include "paint/painter_objects_dlg_proc.h"

namespace verrandor {

namespace {
std::vector<DialogTemplate> AllDialogs() {
  std::vector<DialogTemplate> dialogs = VerrandorDialogs();
  for (DialogTemplate& dialog : PainterDialogs()) dialogs.push_back(std::move(dialog));
  return dialogs;
}

const ModuleResources kResources{
    .dialogs = AllDialogs(),
    .strings = {},
    .bitmaps = VerrandorBitmaps(),
};

const ResourceRegistration registration(kResources);
}  // namespace

}  // namespace verrandor
