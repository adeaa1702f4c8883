#include "host/mstr.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "win/code_pages.h"

#if HOST_WIDE_STRINGS
MSTR HostString(std::string_view utf8) { return WideFromUtf8(utf8); }
std::string Utf8String(std::basic_string_view<MCHAR> text) { return Utf8FromWide(text); }

namespace {

// The C library's wide formatting reads %s and %c as 8-bit arguments and %ls and %lc as wide
// ones; the host's reads %s and %c as wide and %hs and %hc as 8-bit. This rewrites a host
// format into the library's.
std::wstring LibraryFormat(const wchar_t* format) {
  std::wstring out;
  for (const wchar_t* p = format; *p != 0; ++p) {
    out += *p;
    if (*p != L'%') continue;
    if (p[1] == L'%') {
      out += *++p;
      continue;
    }
    // Flags, width and precision pass as they are.
    while (p[1] != 0 && std::wcschr(L"-+ #0123456789.*", p[1]) != nullptr) out += *++p;
    if ((p[1] == L's' || p[1] == L'c')) {
      out += L'l';
    } else if (p[1] == L'h' && (p[2] == L's' || p[2] == L'c')) {
      ++p;  // %hs: the library's %s
    }
  }
  return out;
}

}  // namespace

std::string FormatUtf8(const MCHAR* format, va_list args) {
  const std::wstring libraryFormat = LibraryFormat(format);
  std::vector<wchar_t> buffer(256);
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    const int length = std::vswprintf(buffer.data(), buffer.size(), libraryFormat.c_str(), copy);
    va_end(copy);
    if (length >= 0) return Utf8FromWide(std::wstring_view(buffer.data(), static_cast<size_t>(length)));
    // vswprintf only says the text did not fit (or a conversion failed): grow up to a bound.
    if (buffer.size() >= (size_t{1} << 24)) return std::string();
    buffer.resize(buffer.size() * 4);
  }
}
#else
MSTR HostString(std::string_view utf8) { return MSTR(utf8); }
std::string Utf8String(std::basic_string_view<MCHAR> text) { return std::string(text); }

std::string FormatUtf8(const MCHAR* format, va_list args) { return FormatBytes(format, args); }
#endif

std::string FormatBytes(const char* format, va_list args) {
  std::string text;
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  return text;
}
