#include "json_unique_keys.h"

#include <set>
#include <vector>

Json ParseJsonWithUniqueKeys(const std::string& text, const std::string& where) {
  std::vector<std::set<std::string>> keysOfOpenObjects;
  const auto refuseRepeatedKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keysOfOpenObjects.emplace_back();
    if (event == Json::parse_event_t::object_end) keysOfOpenObjects.pop_back();
    if (event == Json::parse_event_t::key && !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second)
      throw SceneError(where, "the key \"" + parsed.get<std::string>() + "\" is given twice in one object");
    return true;
  };
  return Json::parse(text, refuseRepeatedKeys);
}
