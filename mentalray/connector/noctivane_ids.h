#pragma once
// Identifiers of the mental ray connector.
#include "host/class_id.h"
#include "host/interval.h"

namespace noctivane_connector {

inline constexpr Class_ID NOCTIVANE_CLASS_ID(0x124e2e09, 0x094e4951);

// The keys of the geometry shader's "Time": -1000 long before any frame, +1000 long after.
constexpr TimeValue kTimeKeyTicks = 100000000;
constexpr float kTimeKeyValue = 1000.0f;

}  // namespace noctivane_connector
