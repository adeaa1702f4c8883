/*
 * Sets and reads an on/off parameter at the host's current time; toggling inverts what the query
 * returns.
 */
#include "scatter/object_switch.h"

#include "host/interface.h"

namespace verrandor {

void SetObjectSwitch(IParamBlock2* block, ParamID id, int mode) {
  if (block == nullptr || mode < 0 || mode > 2) return;
  const TimeValue t = GetCOREInterface()->GetTime();
  const int value = mode == 2 ? !ObjectSwitchIsOn(block, id) : mode;
  block->SetValue(id, t, value);
}

// A null block reads as off.
bool ObjectSwitchIsOn(IParamBlock2* block, ParamID id) {
  return block != nullptr && block->GetInt(id, GetCOREInterface()->GetTime()) != 0;
}

}  // namespace verrandor
