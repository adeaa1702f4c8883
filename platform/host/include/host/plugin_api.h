#pragma once
// The entry points a host plug-in file exports, and the plug-in version word of this build.
#include "host/class_desc.h"
#include "host/strings.h"
#include "win/windows.h"

using LibDescriptionProc = const MCHAR* (*)();
using LibNumberClassesProc = int (*)();
using LibClassDescProc = ClassDesc* (*)(int);
using LibVersionProc = ULONG (*)();
using LibInitializeProc = int (*)();
using LibShutdownProc = int (*)();

// The host SDK's plug-in version word of the build's host profile: a constant of the SDK the
// plug-in is built against, not a question to the running host.
inline ULONG Get3DSMAXVersion() { return VERRANDOR_PLUGIN_VERSION_WORD; }
