#pragma once
// Setup's program-wide state: one instance each, alive for the whole run.
#include <cstdint>

#include "win/windows.h"

constexpr int kHostVersionCount = 13;
constexpr int kFolderSize = 1024;
constexpr int kResultLogSize = 4096;

extern HINSTANCE programInstance;  // where the pages, banners, agreement and builds are found
extern int32_t currentPage;        // the page shown next, 0 to 3
extern int32_t selectedVersion;    // the chosen host-version entry, -1 until the user chooses
extern char installFolder[kFolderSize];  // the target folder as last read, no trailing backslash
extern char defaultFolders[kHostVersionCount][kFolderSize];
extern char resultLog[kResultLogSize];
extern bool copyOk;  // false once writing a file failed

// Back to the state at program start (the state a new run begins with).
void ResetSetupState();
