#pragma once
// What Setup writes for each host version, where the host versions live, and writing one file
// from its resource into the chosen folder with a line in the result log.
#include <string>
#include <vector>

#include "setup_state.h"

// One file of a row: its path relative to the chosen folder (beginning with a backslash) and
// the "DLL" resource written there.
struct InstallEntry {
  std::string path;
  std::string resource;
};

struct InstallRow {
  const char* registryVersion;  // "10.0" to "16.0"
  bool view64;                  // the 64-bit registry view and the 64-bit builds
  std::vector<InstallEntry> entries;
};

// Row `index` (0 to 12) of the install table: one per entry of the host-version list.
const InstallRow& InstallTableRow(int index);

// The host's install folder from the registry (the host's key, then its design edition's),
// into a buffer of kFolderSize bytes; false when neither key holds one.
bool ReadHostInstallDir(const char* registryVersion, bool view64, char* folder);
// defaultFolders: each row's host install folder, or "C:\" without one.
void FindDefaultFolders();
// Writes every file of the row selectedVersion into installFolder; fills resultLog, sets copyOk.
void InstallFiles();
// Writes one resource to installFolder followed by the path; one line in resultLog.
void InstallResource(const char* path, const char* resource);
