#pragma once
// Identifiers of the V-Ray connector.
#include "host/class_id.h"

namespace lumivane {

inline constexpr Class_ID LUMIVANE_CLASS_ID(0x23e15c7d, 0x1bd561f9);
// The type code of a render instance's bunch primitive.
constexpr int LUMIVANE_PRIMITIVE_TYPE = 0x20028961;

}  // namespace lumivane
