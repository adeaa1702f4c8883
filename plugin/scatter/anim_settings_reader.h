#pragma once
// Reading a scatter or paint object's animation settings from its parameter block.
#include "host/iparamb2.h"
#include "proxy/scatter_proxy.h"

namespace verrandor {

// The ids of the six animation parameters in one object's block.
struct AnimSettingsParams {
  ParamID samples, speed, type, fractionalFrames, offsetFrom, offsetTo;
};

// Reads the six parameters at time 0. The sample count sizes tables downstream: a stored value
// outside 1..100 is used clamped, and it is 1 when the offsets are equal.
void ReadAnimSettingsFrom(IParamBlock2* block, const AnimSettingsParams& ids, ScatterAnimSettings& settings);

}  // namespace verrandor
