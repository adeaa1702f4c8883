/*
 * Makes text fit for one line of output by turning control characters into visible escapes. Bytes
 * from 0x80 up pass unchanged, which keeps UTF-8 intact.
 */
#include "host/printable_text.h"

#include <cstdio>

#include "host/mstr.h"

std::string PrintableText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      printable += c;
    } else if (c == '\n') {
      printable += "\\n";
    } else if (c == '\t') {
      printable += "\\t";
    } else if (c == '\r') {
      printable += "\\r";
    } else {
      // Holds four characters and the terminator: byte 0x1b becomes \x1b.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      printable += escape;
    }
  }
  return printable;
}

#if HOST_WIDE_STRINGS
std::string PrintableText(std::wstring_view text) { return PrintableText(Utf8String(text)); }
#endif
