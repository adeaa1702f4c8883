// The connector's string table, declared as the module's resources.
#include "lumivane_strings.h"

#include "win/resources.h"

namespace lumivane {

namespace {
const ModuleResources kResources{{},
                                 {{IDS_LIBDESCRIPTION, "Lumivane"},
                                  {IDS_CLASS_NAME, "Lumivane"},
                                  {IDS_PARAMS, "Base Param"}}};
const ResourceRegistration registration(kResources);
}  // namespace

}  // namespace lumivane
