#pragma once
// Which module file holds an address: how the stand-in tells whose resources are whose.
#include "win/win_types.h"

namespace win_internal {
// Whether the address lies in the file of the module (a null module: the program file).
// False for a handle that is not a loaded module.
bool ModuleFileHolds(HMODULE module, const void* address);
}  // namespace win_internal
