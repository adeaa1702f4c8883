#pragma once
// Conversions between 8-bit code pages and wide characters. The system's code page (CP_ACP)
// is UTF-8 here, so both code pages behave alike. A wide character is one code point (wchar_t
// is 32 bits on this platform).
#include <string>
#include <string_view>

#include "win/win_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Converts `count` bytes (-1: up to and with the terminator) into `wide`. With `wideSize` 0
// answers the characters needed; else the characters written, or 0 when they do not fit. An
// invalid byte sequence becomes U+FFFD.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, wchar_t* wide, int wideSize);
// Converts `count` wide characters (-1: up to and with the terminator) into `bytes`. With
// `byteSize` 0 answers the bytes needed; else the bytes written, or 0 when they do not fit (a
// character is never cut). A value that is no code point becomes U+FFFD.
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* wide, int count, LPSTR bytes, int byteSize,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

// The same for whole strings, for the stand-ins' own storage (which keeps UTF-8).
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
