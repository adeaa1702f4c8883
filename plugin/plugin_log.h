#pragma once
// The plug-in's log conventions: one title for every entry, "[Verrandor] " before every text
// that is not an error, and error entries that the host also shows to the user.
#include <cstdarg>
#include <string>

#include "win/windows.h"

namespace verrandor {

inline constexpr const char* kLogTitle = "Verrandor 1.2.0.12";
inline constexpr const char* kVersionString = "1.2.0.12";

enum ErrorCode : int {
  kErrorOutOfMemory = 0x0006,
  kErrorNoCameraObject = 0x0101,
  kErrorDamagedInstances = 0x0102,
};

// The text of a format and its arguments, at its full length.
std::string FormatLogText(const char* format, va_list args);

// A non-error entry; the text gets the "[Verrandor] " prefix. Formats and arguments are UTF-8
// (host strings go through Utf8String).
void LogMessage(DWORD type, const char* format, ...) __attribute__((format(printf, 2, 3)));

// An error entry: type 1, shown to the user, "[Verrandor Error: 0x%04x] \n" + the message.
void LogError(int code);

// The message of an error code.
const char* ErrorMessage(int code);

}  // namespace verrandor
