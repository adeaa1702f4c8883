#pragma once
// Multibyte-aware string functions of the C run-time. Strings are UTF-8 here, where a
// byte-wise search never matches inside a multibyte character.
#include <cstring>

inline const unsigned char* _mbsstr(const unsigned char* text, const unsigned char* part) {
  return reinterpret_cast<const unsigned char*>(
      std::strstr(reinterpret_cast<const char*>(text), reinterpret_cast<const char*>(part)));
}
