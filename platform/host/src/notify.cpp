/*
 * Keeps one process-wide list of callbacks, each with its parameter and the code it waits for, and
 * calls the matching ones in registration order on a broadcast. The list is built on first use, so
 * registering during static initialisation works.
 */
#include "host/notify.h"

#include <vector>

#include "host/host_testing.h"

namespace {
struct Registration {
  NOTIFYPROC proc;
  void* param;
  int code;
};
std::vector<Registration>& Registrations() {
  static std::vector<Registration> registrations;
  return registrations;
}
}  // namespace

int RegisterNotification(NOTIFYPROC proc, void* param, int code) {
  if (proc == nullptr) return 0;
  Registrations().push_back({proc, param, code});
  return 1;
}

// Removes only the first exact match; a callback registered twice must be unregistered twice.
int UnRegisterNotification(NOTIFYPROC proc, void* param, int code) {
  auto& all = Registrations();
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->proc == proc && it->param == param && it->code == code) {
      all.erase(it);
      return 1;
    }
  return 0;
}

void BroadcastNotification(int code, void* callParam) {
  // A snapshot, so a callback that registers or unregisters does not disturb the walk.
  const std::vector<Registration> snapshot = Registrations();
  // A callback unregistered during the walk is still called this time; one added waits for the
  // next broadcast.
  for (const auto& r : snapshot) {
    if (r.code != code) continue;
    NotifyInfo info{code, callParam};
    r.proc(r.param, &info);
  }
}

int NotificationCount(int code) {
  int count = 0;
  for (const auto& r : Registrations()) count += r.code == code;
  return count;
}

void host_testing::ClearNotifications() { Registrations().clear(); }

std::vector<int> host_testing::RegisteredNotificationCodes() {
  std::vector<int> codes;
  for (const auto& r : Registrations()) codes.push_back(r.code);
  return codes;
}
