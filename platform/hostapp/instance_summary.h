#pragma once
// Computes the render instances of the loaded scene as a renderer connector would: through
// the scatter proxy interface that the object plug-in exports, bound by name.
#include <cstdio>
#include <string>

#include "host/interval.h"

// Runs a render's notifications around one frame at t, prints the number of instances, the
// time the computation took and the count per source node; false with the reason when the
// object plug-in or one of its functions is missing.
bool PrintInstanceSummary(TimeValue t, std::FILE* out, std::string& error);
