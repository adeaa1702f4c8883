#pragma once
// A scene description's JSON text parsed into a value, refusing a key that is given twice in
// one object (the value would otherwise keep only the last of them).
#include <string>

#include "scene_json.h"

// The parsed text. A repeated key, at any depth, throws SceneError(where, "the key \"...\" is
// given twice in one object"); text that is not JSON throws the library's Json::parse_error,
// a number beyond a double its Json::out_of_range.
Json ParseJsonWithUniqueKeys(const std::string& text, const std::string& where);
