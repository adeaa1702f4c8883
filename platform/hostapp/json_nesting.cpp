/*
 * Scans the text once, tracking only whether it is inside a string and how many brackets are open.
 * The line and column are worked out from the offset only when a bracket goes too deep.
 */
#include "json_nesting.h"

namespace {

JsonPlace PlaceOf(std::string_view text, size_t offset) {
  JsonPlace place;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

}  // namespace

bool FindNestingBeyond(std::string_view text, int maxDepth, JsonPlace& place) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        place = PlaceOf(text, i);
        return true;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}
