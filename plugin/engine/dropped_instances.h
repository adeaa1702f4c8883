#pragma once
// Instances with a value that is not a finite number (a transform or colour that overflowed, or
// was not a number) are handed on to no renderer, export or generated node: every computation
// that meets them leaves them out, counts them and reports the count in one warning.
#include <cstdint>

#include "proxy/scatter_proxy.h"

namespace verrandor {

// Whether every value a record hands on, the twelve numbers of its transform and its colour,
// is a finite number.
bool IsFiniteRecord(const ScatterProxy& record);

// The warning of a computation that left `dropped` instances out; nothing for none.
void ReportDroppedInstances(int32_t dropped);

}  // namespace verrandor
