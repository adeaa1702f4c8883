// Registers the plug-in's resources while the module is loaded.
#include "scatter/verrandor_resources.h"

namespace verrandor {

namespace {
const ModuleResources kResources{
    .dialogs = VerrandorDialogs(),
    .strings = {},
    .bitmaps = VerrandorBitmaps(),
};

const ResourceRegistration registration(kResources);
}  // namespace

}  // namespace verrandor
