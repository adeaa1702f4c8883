#pragma once
// Hooks of the Windows stand-in for the host program and tests; product code never uses them.
#include <string>
#include <vector>

#include "win/windows.h"

namespace win_testing {
// Processor count reported by GetSystemInfo; 0 restores the machine's own count.
void SetProcessorCountOverride(DWORD count);
// Whether DisableThreadLibraryCalls was called for the module.
bool ThreadLibraryCallsDisabled(HMODULE module);
// Names of the registered window classes, in registration order.
int RegisteredClassCount();
const char* RegisteredClassName(int index);

// Message boxes: the answers the next boxes give, first in first out, and every box shown.
struct MessageBoxRecord {
  HWND owner;
  std::string text, caption;
  UINT type;
  int answer;
};
void QueueMessageBoxAnswer(int answer);
const std::vector<MessageBoxRecord>& MessageBoxesShown();
// Forgets the boxes shown and the answers not used yet.
void ClearMessageBoxes();
}  // namespace win_testing
