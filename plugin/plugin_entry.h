#pragma once
#include "host/strings.h"
#include "win/windows.h"

namespace verrandor {
// The plug-in file's module handle, kept by the DLL entry point; every string and dialog
// lookup of the plug-in uses it.
HINSTANCE ModuleHandle();

// A dialog template of the plug-in named by its number, as the host's rollup calls take it.
inline const MCHAR* DialogTemplateName(int id) { return reinterpret_cast<const MCHAR*>(MAKEINTRESOURCE(id)); }
}  // namespace verrandor
