#include "translate_source_object.h"

namespace noctivane {

// No source translation is built into the library yet: every source gives no object, so a
// render node makes only the instances whose geometry another caller already shared through
// the mesh-sample table.
miTag TranslateSourceObject(const ScatterProxy&, miState*) { return miNULLTAG; }

}  // namespace noctivane
