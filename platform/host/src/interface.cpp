#include "host/interface.h"

#include "host/animatable.h"
#include "host/hold.h"
#include "host/host_testing.h"
#include "host/interval.h"

const MCHAR* Interface::GetDir(int which) const {
  auto it = dirs.find(which);
  return it == dirs.end() ? _M("") : it->second.c_str();
}

void Interface::SetDir(int which, const std::string& folder) {
  std::string withSeparator = folder;
  if (!withSeparator.empty() && withSeparator.back() != '/') withSeparator += '/';
  dirs[which] = withSeparator;
}

Interface* GetCOREInterface() {
  static Interface core;
  return &core;
}

int NumberOfProcessors() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

int GetTicksPerFrame() { return TIME_TICKSPERSEC / 30; }

void host_testing::ResetHost() {
  Interface* core = GetCOREInterface();
  // Undo records may be objects of the plug-ins: they go before the plug-ins unload.
  theHold.ResetAll();
  ResetAnimateMode();
  core->SetTime(0);
  core->GetDllDir().ShutdownAndUnloadAll();
  while (core->GetDllDir().ClassDir().Count() > 0)
    core->GetDllDir().ClassDir().RemoveClass(core->GetDllDir().ClassDir()[0]);
  ClearNotifications();
  core->Log()->Clear();
}
