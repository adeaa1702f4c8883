#pragma once
// Multibyte-aware string functions of the C run-time. Strings are UTF-8 here, where a
// byte-wise search never matches inside a multibyte character.
#include <cstring>

inline const unsigned char* _mbsstr(const unsigned char* text, const unsigned char* part) {
  return reinterpret_cast<const unsigned char*>(
      std::strstr(reinterpret_cast<const char*>(text), reinterpret_cast<const char*>(part)));
}

// Case-insensitive comparison of multibyte strings: ASCII letters compare without case, every
// other byte (parts of UTF-8 characters among them) as it is.
inline int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; };
  for (;; ++a, ++b) {
    const unsigned char ca = lower(*a), cb = lower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}
