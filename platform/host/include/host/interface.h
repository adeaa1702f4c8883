#pragma once
// The host's core interface: the one object through which plug-ins reach the host's services.
#include <map>
#include <string>

#include "host/dll_dir.h"
#include "host/log_sys.h"
#include "host/strings.h"

// Folder ids of Interface::GetDir.
constexpr int APP_MAXROOT_DIR = 20;
constexpr int APP_PLUGCFG_DIR = 24;

class Interface {
 public:
  LogSys* Log() { return &log; }
  DllDir& GetDllDir() { return dllDir; }

  // The folder of the given id, with a trailing separator ("" when unknown).
  const MCHAR* GetDir(int which) const;

  // Host side.
  void SetDir(int which, const std::string& folder);

 private:
  LogSys log;
  DllDir dllDir;
  std::map<int, std::string> dirs;
};

Interface* GetCOREInterface();

// The number of processors the host reports (GetSystemInfo), at least 1.
int NumberOfProcessors();
