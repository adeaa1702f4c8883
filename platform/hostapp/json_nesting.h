#pragma once
// How deeply a JSON text nests, found before it is parsed: a parsed value that nests without
// bound would take the stack of every recursive walk over it.
#include <cstddef>
#include <string_view>

struct JsonPlace {
  size_t line = 1, column = 1;  // both from 1; columns count bytes
};

// The place of the first "[" or "{" that opens a level deeper than maxDepth; false when there
// is none. Brackets inside strings do not count; the text need not be valid JSON.
bool FindNestingBeyond(std::string_view text, int maxDepth, JsonPlace& place);
