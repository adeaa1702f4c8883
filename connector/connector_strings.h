#pragma once
// A connector's string table (language 1033): the module handle its DLL entry point keeps and
// the lookup of the three strings every connector has. Each connector declares the table
// itself, as its module's resources.
#include "host/strings.h"
#include "win/windows.h"

namespace connector {

constexpr int IDS_LIBDESCRIPTION = 1;
constexpr int IDS_CLASS_NAME = 3;
constexpr int IDS_PARAMS = 4;

// The module handle the DLL entry point kept at process attach (null before).
HINSTANCE ModuleHandle();
void SetModuleHandle(HINSTANCE instance);

// String id of the module's string table, or null when the module handle is not set or the
// table has no such string. Each string has a buffer of its own, so an answer stays as it is
// after later lookups; a longer string is cut to the buffer and terminated.
const MCHAR* GetString(int id);

// The characters of a string buffer, terminator included (at most 512): each connector defines
// it for its build.
int StringBufferChars();

}  // namespace connector
