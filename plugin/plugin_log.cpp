/*
 * Turns printf-style messages and error codes into host log entries, formatting the text first and
 * converting it with HostString last.
 */
#include "plugin/plugin_log.h"

#include <cstdio>

#include "host/interface.h"
#include "host/mstr.h"

namespace verrandor {

const char* ErrorMessage(int code) {
  switch (code) {
    case kErrorOutOfMemory: return "Out of Memoty.";
    case kErrorNoCameraObject: return "Unable to get camera object.";
    case kErrorDamagedInstances: return "The painted instances of a VerrandorPainter are damaged and were not loaded.";
    default: return "Unknown error.";
  }
}

// Formatted at its full length: a long folder must not cut off what follows it.
std::string FormatLogText(const char* format, va_list args) {
  va_list measure;
  // The measuring pass consumes its argument list, so it gets a copy and args stays unread for the
  // writing pass.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A failed format returns a negative length and gives an empty string. For a length of 11 the
  // second pass is allowed 12, its terminator landing on the string's own.
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

void LogMessage(DWORD type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatLogText(format, args);
  va_end(args);
  GetCOREInterface()->Log()->LogEntry(type, FALSE, HostString(kLogTitle).c_str(), _M("[Verrandor] %s"),
                                      HostString(text).c_str());
}

void LogError(int code) {
  // The width of 6 includes the 0x, so code 6 prints as 0x0006.
  GetCOREInterface()->Log()->LogEntry(SYSLOG_ERROR, TRUE, HostString(kLogTitle).c_str(),
                                      _M("[Verrandor Error: %#06x] \n%s"), code, HostString(ErrorMessage(code)).c_str());
}

}  // namespace verrandor
