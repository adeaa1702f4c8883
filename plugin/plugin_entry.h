#pragma once
#include "win/windows.h"

namespace verrandor {
// The plug-in file's module handle, kept by the DLL entry point; every string and dialog
// lookup of the plug-in uses it.
HINSTANCE ModuleHandle();
}  // namespace verrandor
