#pragma once
// The mental ray object of a record's source geometry, translated for the current frame.
#include "mr/shader.h"
#include "proxy/scatter_proxy.h"

namespace noctivane {

// The tag of the object translated from the record's source node at the state's frame; 0 when
// nothing could be made.
miTag TranslateSourceObject(const ScatterProxy& record, miState* state);

}  // namespace noctivane
