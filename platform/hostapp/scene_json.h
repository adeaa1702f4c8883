#pragma once
// What the scene reader's files share: the JSON type (keys keep their order, so parameters
// are set in the order the file gives them) and the error a reading step throws.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

// A fault in a scene description; the text names the place ("nodes[1] (Rock).object: ...").
class SceneError : public std::runtime_error {
 public:
  SceneError(const std::string& where, const std::string& what) : std::runtime_error(where + ": " + what) {}
};

// A short description of a JSON value for messages ("the string \"abc\"", "an array").
std::string Describe(const Json& value);
