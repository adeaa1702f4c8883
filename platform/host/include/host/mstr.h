#pragma once
// Host strings returned by value (names of sub-animatables, undo records).
#include <string>

#include "host/strings.h"

using MSTR = std::basic_string<MCHAR>;
