#include "engine/pattern_warnings.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "host/log_sys.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

// The owners warned since their last change. Computations run one at a time, but a lock
// keeps the list sound whatever thread builds a pattern.
std::mutex warnedLock;
std::vector<const void*> warnedOwners;

// True the first time for the owner since it was last forgotten.
bool TakeWarning(const void* owner) {
  if (owner == nullptr) return true;
  const std::lock_guard<std::mutex> guard(warnedLock);
  if (std::find(warnedOwners.begin(), warnedOwners.end(), owner) != warnedOwners.end()) return false;
  warnedOwners.push_back(owner);
  return true;
}

}  // namespace

void WarnPattern(const void* owner, const char* format, ...) {
  if (!TakeWarning(owner)) return;
  va_list args;
  va_start(args, format);
  const std::string text = FormatLogText(format, args);
  va_end(args);
  LogMessage(SYSLOG_WARN, "%s", text.c_str());
}

void ForgetPatternWarning(const void* owner) {
  const std::lock_guard<std::mutex> guard(warnedLock);
  std::erase(warnedOwners, owner);
}

}  // namespace verrandor
