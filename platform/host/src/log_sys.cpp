/*
 * Formats log messages and keeps them in `entries`, with an optional echo to stderr. LogEntry and
 * HostEntry differ in the character type they take; both end in Keep. A null format gives an empty
 * text.
 */
#include "host/log_sys.h"

#include <cstdarg>
#include <cstdio>

#include "host/mstr.h"
#include "host/printable_text.h"

// The first matching bit wins, so a type with both the error and debug bits reads "error".
const char* LogTypeName(DWORD type) {
  if (type & SYSLOG_ERROR) return "error";
  if (type & SYSLOG_WARN) return "warning";
  if (type & SYSLOG_INFO) return "info";
  if (type & SYSLOG_DEBUG) return "debug";
  return "log";
}

void LogSys::LogEntry(DWORD type, BOOL dialogue, const MCHAR* title, const MCHAR* format, ...) {
  std::string text;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    text = FormatUtf8(format, args);
    va_end(args);
  }
  Keep(type, dialogue, Utf8String(title), std::move(text));
}

void LogSys::HostEntry(DWORD type, BOOL dialogue, const char* title, const char* format, ...) {
  std::string text;
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    text = FormatBytes(format, args);
    va_end(args);
  }
  Keep(type, dialogue, title != nullptr ? title : "", std::move(text));
}

// Stores the text as given; PrintableText is applied just to the echo. A dialogue is counted here,
// not shown.
void LogSys::Keep(DWORD type, BOOL dialogue, std::string title, std::string text) {
  entries.push_back({type, dialogue != FALSE, std::move(title), std::move(text)});
  if (dialogue) ++dialoguesShown;
  if (echo)
    std::fprintf(stderr, "[%s] %s: %s\n", LogTypeName(type), PrintableText(entries.back().title).c_str(),
                 PrintableText(entries.back().text).c_str());
}
