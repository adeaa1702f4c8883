#pragma once
// Host side: text from scenes and plug-ins (node names, log entries, messages naming files) as
// it is printed, on one line: control characters show as escapes ("\n", "\x1b"), so a name
// can neither forge a line of the log nor drive the terminal.
#include <string>
#include <string_view>

#include "host/strings.h"

std::string PrintableText(std::string_view text);
#if HOST_WIDE_STRINGS
// A wide host string, printed from its UTF-8.
std::string PrintableText(std::wstring_view text);
#endif
