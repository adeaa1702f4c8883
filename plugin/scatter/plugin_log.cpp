/*
 * Turns messages and error codes into entries of the host's log, all under one title.
 */
#include "scatter/plugin_log.h"

#include <cstdarg>
#include <cstdio>

#include "host/interface.h"

namespace verrandor {

const char* ErrorMessage(int code) {
  switch (code) {
    case kErrorOutOfMemory: return "Out of Memoty.";
    case kErrorNoCameraObject: return "Unable to get camera object.";
    case kErrorDamagedInstances: return "The painted instances of a VerrandorPainter are damaged and were not loaded.";
    default: return "Unknown error.";
  }
}

void LogMessage(DWORD type, const char* format, ...) {
  // Longer text is cut to 1023 characters and the terminator.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The text goes in as an argument, so a percent sign in it is not read as a format again.
  GetCOREInterface()->Log()->LogEntry(type, FALSE, kLogTitle, "[Verrandor] %s", text);
}

void LogError(int code) {
  GetCOREInterface()->Log()->LogEntry(SYSLOG_ERROR, TRUE, kLogTitle, "[Verrandor Error: %#06x] \n%s",
                                      code, ErrorMessage(code));
}

}  // namespace verrandor
