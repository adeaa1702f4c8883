#pragma once
// The host's core interface: the one object through which plug-ins reach the host's services.
#include <map>
#include <string>

#include "host/dll_dir.h"
#include "host/interval.h"
#include "host/log_sys.h"
#include "host/strings.h"

// Folder ids of Interface::GetDir.
constexpr int APP_MAXROOT_DIR = 20;
constexpr int APP_PLUGCFG_DIR = 24;

// Rollup pages: a page that starts rolled up, and the category of the standard pages.
constexpr DWORD APPENDROLL_CLOSED = 0x1;
constexpr int ROLLUP_CAT_STANDARD = 4000;

class Interface {
 public:
  LogSys* Log() { return &log; }
  DllDir& GetDllDir() { return dllDir; }

  // The folder of the given id, with a trailing separator ("" when unknown).
  const MCHAR* GetDir(int which) const;

  // The current time of the scene (the time slider), 0 when the host starts.
  TimeValue GetTime() const { return currentTime; }
  void SetTime(TimeValue t, BOOL /*redraw*/ = TRUE) { currentTime = t; }

  // Host side.
  void SetDir(int which, const std::string& folder);

 private:
  TimeValue currentTime = 0;
  LogSys log;
  DllDir dllDir;
  std::map<int, std::string> dirs;
};

// The interface handed to an object whose rollouts open.
using IObjParam = Interface;

Interface* GetCOREInterface();

// The number of processors the host reports (GetSystemInfo), at least 1.
int NumberOfProcessors();
