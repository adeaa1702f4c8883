#pragma once
// The connector's string table (language 1033).
#include "host/strings.h"
#include "win/windows.h"

namespace lumivane {

constexpr int IDS_LIBDESCRIPTION = 1;
constexpr int IDS_CLASS_NAME = 3;
constexpr int IDS_PARAMS = 4;

// The module handle the DLL entry point kept at process attach (null before).
HINSTANCE ModuleHandle();
void SetModuleHandle(HINSTANCE instance);

// String id of the module's string table, or null when the module handle is not set or the
// table has no such string. Each string has a buffer of its own, so an answer stays as it is
// after later lookups.
const MCHAR* GetString(int id);

}  // namespace lumivane
