#pragma once
// What the plug-in's objects take into the reference that holds their parameter block.
#include "host/iparamb2.h"

namespace verrandor {

// The block a reference may hold: none, or a block of the object's own declaration. Anything
// else (another class's block, an object, a node, a map) comes only from a damaged scene file:
// the objects leave their block as it was then, which refuses the target (the host answers
// REF_FAIL, and the scene file is refused).
inline bool IsOwnBlock(RefTargetHandle target, const ParamBlockDesc2* desc) {
  if (target == nullptr) return true;
  const auto* block = dynamic_cast<const IParamBlock2*>(target);
  return block != nullptr && block->GetDesc() == desc;
}

}  // namespace verrandor
