#pragma once
// Host strings returned by value (names of sub-animatables, undo records), and their
// conversions to and from the UTF-8 of files, logs and terminals. In the 8-bit builds a host
// string holds those bytes as they are.
#include <string>
#include <string_view>

#include "host/strings.h"

using MSTR = std::basic_string<MCHAR>;

MSTR HostString(std::string_view utf8);
std::string Utf8String(std::basic_string_view<MCHAR> text);
inline std::string Utf8String(const MCHAR* text) {
  return text != nullptr ? Utf8String(std::basic_string_view<MCHAR>(text)) : std::string();
}
inline std::string Utf8String(const MSTR& text) { return Utf8String(std::basic_string_view<MCHAR>(text)); }

// printf-style formatting of host strings into UTF-8. In the wide-string builds a %s or %c
// takes a wide argument (%hs and %hc an 8-bit one), as the host's own formatting does.
#include <cstdarg>
std::string FormatUtf8(const MCHAR* format, va_list args);
// The same for an 8-bit format, in every build.
std::string FormatBytes(const char* format, va_list args);

// Lets the compiler check 8-bit host formats; wide ones it cannot check.
#if HOST_WIDE_STRINGS
#define HOST_FORMAT_CHECK(formatIndex, firstIndex)
#else
#define HOST_FORMAT_CHECK(formatIndex, firstIndex) __attribute__((format(printf, formatIndex, firstIndex)))
#endif
