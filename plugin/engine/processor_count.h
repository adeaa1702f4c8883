#pragma once
namespace verrandor {
// The host's processor count, taken once when the plug-in file loads: the number of
// distribution workers and the size of every scatter object's worker arrays.
extern const int processorCount;
}  // namespace verrandor
