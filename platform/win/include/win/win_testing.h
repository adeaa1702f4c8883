#pragma once
// Hooks of the Windows stand-in for the host program and tests; product code never uses them.
#include "win/windows.h"

namespace win_testing {
// Processor count reported by GetSystemInfo; 0 restores the machine's own count.
void SetProcessorCountOverride(DWORD count);
// Whether DisableThreadLibraryCalls was called for the module.
bool ThreadLibraryCallsDisabled(HMODULE module);
// Names of the registered window classes, in registration order.
int RegisteredClassCount();
const char* RegisteredClassName(int index);
}  // namespace win_testing
