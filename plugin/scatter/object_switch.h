#pragma once
// The switch that turns a scatter or paint object on and off: one bool parameter of its block,
// set and read at the host's current time.
#include "host/iparamb2.h"

namespace verrandor {

// Mode 0 switches off, 1 on, 2 to the opposite of the current value; other modes change nothing.
void SetObjectSwitch(IParamBlock2* block, ParamID id, int mode);
bool ObjectSwitchIsOn(IParamBlock2* block, ParamID id);

}  // namespace verrandor
