/*
 * Defines the variables that the pages and the installer share; ResetSetupState repeats their
 * starting values, so the two lists must agree.
 */
#include "setup_state.h"

HINSTANCE programInstance = nullptr;
int32_t currentPage = 0;
int32_t selectedVersion = -1;
char installFolder[kFolderSize] = "";
char defaultFolders[kHostVersionCount][kFolderSize] = {};
char resultLog[kResultLogSize] = "";
bool copyOk = true;

void ResetSetupState() {
  programInstance = nullptr;
  currentPage = 0;
  selectedVersion = -1;
  installFolder[0] = '\0';
  for (auto& folder : defaultFolders) folder[0] = '\0';
  resultLog[0] = '\0';
  copyOk = true;
}
