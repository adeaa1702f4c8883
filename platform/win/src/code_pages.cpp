/*
 * Converts text between UTF-8 and wide strings, and compares and parses strings in the manner of
 * the Windows C runtime. Both directions work one code point at a time: a wide character holds a
 * whole code point, with no surrogate pairs, which needs a wchar_t wide enough for 0x10FFFF. Input
 * that is no valid character becomes U+FFFD instead of failing the call. The two Windows-style
 * converters wrap the string versions, ignore the code page and flags they are given, and add the
 * size query and buffer checks.
 */
#include "win/code_pages.h"

#include <cwchar>
#include <algorithm>
#include <cstring>
#include <limits>

#include "win/crt_strings.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogates, 0xD800 to 0xDFFF, are excluded: they are not characters by themselves.
bool IsCodePoint(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes one UTF-8 character at text[i], advancing i; malformed sequences (overlong forms,
// surrogates, truncation) give U+FFFD and consume one byte.
char32_t DecodeOne(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // Number of bytes that follow the lead byte, or -1 if it cannot start a character: a stray
  // continuation byte, 0xC0 and 0xC1 (always overlong), or 0xF5 and above (past 0x10FFFF).
  const int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
                    : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
  if (extra < 0) {
    ++i;
    return kReplacement;
  }
  // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 following bytes.
  // For C3 A9 this gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
      // Skips just the lead byte, so a valid character after a broken one survives: E2 82 41 gives
      // U+FFFD, U+FFFD, 'A'.
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Catches what the lead byte alone does not show: E0 80 80 decodes to 0, below 0x800, and ED A0
  // 80 to the surrogate 0xD800.
  if (c < kSmallest[extra] || !IsCodePoint(c)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return c;
}

// A simple lower case of the letters of the Latin, Greek and Cyrillic blocks; other
// characters are their own lower case.
wchar_t LowerCase(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
      (c >= 0x410 && c <= 0x42F))
    return static_cast<wchar_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<wchar_t>(c + 0x50);
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Capitals and small letters alternate here, mostly with the capital even (0x100 to 0x101); in
    // these two ranges the capital is odd (0x141 to 0x142).
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool upper = oddPairs ? (c % 2 == 1) : (c % 2 == 0);
    return upper ? static_cast<wchar_t>(c + 1) : c;
  }
  return c;
}

// Appends one to four bytes. U+20AC takes the three-byte branch and gives E2 82 AC.
void EncodeOne(char32_t c, std::string& out) {
  if (!IsCodePoint(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  // DecodeOne moves i on by at least one byte, so the loop ends and the result never has more
  // characters than the reserved byte count.
  for (size_t i = 0; i < text.size();) wide += static_cast<wchar_t>(DecodeOne(text, i));
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t c : text) EncodeOne(static_cast<char32_t>(c), bytes);
  return bytes;
}

// Answers the number of wide characters, or 0 on failure. A count of -1 includes the terminating
// zero, so "é" (C3 A9 00) answers 2; with an explicit count no terminator is added.
int MultiByteToWideChar(UINT, DWORD, LPCSTR text, int count, wchar_t* wide, int wideSize) {
  if (text == nullptr || count < -1 || wideSize < 0) return 0;
  const std::string_view source = count == -1 ? std::string_view(text, std::strlen(text) + 1)
                                              : std::string_view(text, static_cast<size_t>(count));
  const std::wstring converted = WideFromUtf8(source);
  if (converted.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
  const int needed = static_cast<int>(converted.size());
  if (wideSize == 0) return needed;
  // A buffer that is too small is left untouched; there is no partial result.
  if (wide == nullptr || needed > wideSize) return 0;
  std::wmemcpy(wide, converted.data(), converted.size());
  return needed;
}

int WideCharToMultiByte(UINT, DWORD, const wchar_t* wide, int count, LPSTR bytes, int byteSize, LPCSTR,
                        BOOL* usedDefaultChar) {
  // Set before the argument checks, so the caller's flag is defined even when the call fails. It
  // stays FALSE when U+FFFD is substituted.
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
  if (wide == nullptr || count < -1 || byteSize < 0) return 0;
  const std::wstring_view source = count == -1 ? std::wstring_view(wide, std::wcslen(wide) + 1)
                                               : std::wstring_view(wide, static_cast<size_t>(count));
  const std::string converted = Utf8FromWide(source);
  if (converted.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
  const int needed = static_cast<int>(converted.size());
  if (byteSize == 0) return needed;
  if (bytes == nullptr || needed > byteSize) return 0;
  std::memcpy(bytes, converted.data(), converted.size());
  return needed;
}

// Folds A to Z only; other bytes compare as unsigned values, so those of UTF-8 letters sort after
// ASCII.
int _stricmp(const char* a, const char* b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; };
  for (;; ++a, ++b) {
    const unsigned char ca = lower(static_cast<unsigned char>(*a)), cb = lower(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    // Reached only when both characters are equal, so a zero ends both strings. "ab" against "abc"
    // differs at the third character and answers -1.
    if (ca == 0) return 0;
  }
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    const wchar_t ca = LowerCase(*a), cb = LowerCase(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// Reads leading digits and stops at the first other character: "12px" gives 12, and text without a
// number gives 0.
int _wtoi(const wchar_t* text) {
  const long long value = std::wcstoll(text, nullptr, 10);
  // Clamped because a plain cast would wrap: with a 32-bit int, "3000000000" gives 2147483647.
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
