#pragma once
// The host log. Every entry is kept (type, dialogue flag, title, formatted text) and echoed to
// stderr; an entry with the dialogue flag counts as shown to the user in a message box.
#include <string>
#include <vector>

#include "host/mstr.h"
#include "win/windows.h"

constexpr DWORD SYSLOG_ERROR = 0x00000001;
constexpr DWORD SYSLOG_WARN = 0x00000002;
constexpr DWORD SYSLOG_INFO = 0x00000004;
constexpr DWORD SYSLOG_DEBUG = 0x00000008;

// An entry as kept: title and text in UTF-8 whatever the build's host strings.
struct LogRecord {
  DWORD type;
  bool dialogue;
  std::string title;
  std::string text;
};

class LogSys {
 public:
  // The format is the host's: in the wide-string builds %s and %c take wide arguments.
  void LogEntry(DWORD type, BOOL dialogue, const MCHAR* title, const MCHAR* format, ...) HOST_FORMAT_CHECK(5, 6);

  // Host side: an entry the host writes itself, title and format in UTF-8.
  void HostEntry(DWORD type, BOOL dialogue, const char* title, const char* format, ...)
      __attribute__((format(printf, 5, 6)));

  // Host-side access: the entries written so far, and how many were shown as dialogues.
  const std::vector<LogRecord>& Entries() const { return entries; }
  int DialoguesShown() const { return dialoguesShown; }
  void Clear() {
    entries.clear();
    dialoguesShown = 0;
  }
  void SetEcho(bool echoToStderr) { echo = echoToStderr; }

 private:
  void Keep(DWORD type, BOOL dialogue, std::string title, std::string text);
  std::vector<LogRecord> entries;
  int dialoguesShown = 0;
  bool echo = true;
};

// A readable name of a log type ("error", "warning", "info", "debug").
const char* LogTypeName(DWORD type);
