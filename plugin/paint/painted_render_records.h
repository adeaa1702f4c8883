#pragma once
// The painted instances of a render: over the render list, every paint object's instances as
// ScatterProxy records, after those of the scatter objects.
#include <span>

#include "proxy/scatter_proxy.h"

namespace verrandor {

// How many records the paint objects of the render list bring at most (appending leaves out
// those whose transform is not finite).
int CountPaintedRenderRecords();
// Appends them to records from entry count on, paint object after paint object in render-list
// order, never past the span's end, and advances count.
void AppendPaintedRenderRecords(std::span<ScatterProxy> records, int& count);

}  // namespace verrandor
