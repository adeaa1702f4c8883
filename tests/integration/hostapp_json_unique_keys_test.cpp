// The scene reader's JSON parse: a key given twice in one object is refused at any depth and
// however far apart the two are; equal keys in different objects are not; what it accepts
// parses to the value the library's own parser gives, members in the text's order.
#include <gtest/gtest.h>

#include <string>

#include "json_unique_keys.h"

namespace {

// An object of n members "k0" .. "k(n-1)", with `extra` appended as its last member.
std::string WideObject(int n, const std::string& extra = "") {
  std::string text = "{";
  // The comma goes before every member but the first, so n = 2 gives {"k0": 0, "k1": 1}.
  for (int i = 0; i < n; ++i) text += (i > 0 ? ", \"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
  // `extra` is pasted in as raw JSON text, so repeating one of k0 to k(n-1) there makes the
  // duplicate; with n = 0 it gets no leading comma and the text stays valid.
  if (!extra.empty()) text += (n > 0 ? ", " : "") + extra;
  return text + "}";
}

TEST(JsonUniqueKeys, AKeyGivenTwiceInOneObjectIsRefusedAtAnyDepth) {
  const struct {
    const char* name;
    std::string text;
    const char* key;
  } cases[] = {
      {"at the top", R"({"nodes": [], "nodes": []})", "nodes"},
      {"next to each other", R"({"a": 1, "a": 1})", "a"},
      {"in an object in a list", R"({"nodes": [{"name": "A"}, {"name": "B", "hidden": true, "name": "C"}]})", "name"},
      {"five levels down", R"({"a": {"b": [[{"c": {"d": {"e": 1, "f": 2, "e": 3}}}]]}})", "e"},
      {"after a nested object that has it", R"({"a": {"a": 1}, "b": 2, "a": 3})", "a"},
      {"spelt with an escape", R"({"name": 1, "n\u0061me": 2})", "name"},
      {"the empty key", R"({"": 1, "x": 2, "": 3})", ""},
      {"first and last of a wide object", WideObject(40, R"("k0": 0)"), "k0"},
      {"last two of a wide object", WideObject(1000, R"("k999": 0)"), "k999"},
      {"right after the scan's reach", WideObject(16, R"("k3": 0)"), "k3"},
      {"within the scan's reach", WideObject(15, R"("k14": 0)"), "k14"},
      {"in a wide object's member", "{\"list\": [" + WideObject(100) + ", " + WideObject(100, R"("k50": 1)") + "]}", "k50"},
  };
  for (const auto& c : cases) {
    try {
      ParseJsonWithUniqueKeys(c.text, "scene.json");
      // Reached only when nothing was thrown; the failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const SceneError& e) {
      // The whole message is compared, including the source name passed as the second argument.
      EXPECT_EQ(std::string(e.what()), "scene.json: the key \"" + std::string(c.key) + "\" is given twice in one object")
          << c.name;
    }
  }
}

TEST(JsonUniqueKeys, WhatItAcceptsIsWhatTheLibraryParses) {
  const std::string texts[] = {
      R"({"nodes": [{"name": "A", "position": [1, -2.5, 3e2]}, {"name": "B"}], "selection": ["A"]})",
      R"({"a": {"a": {"a": 1}}, "b": [{"a": 1}, {"a": 2}], "c": {"b": 1, "a": 2}})",
      R"({"z": 1, "y": 2, "x": 3})",
      R"([{}, [], [[]], {"": null}, true, false, null, "text \"quoted\" \u00e9", 18446744073709551615, -9223372036854775808])",
      R"({"list": [{}, {}, {}], "empty": {}, "none": []})",
      "42",
      R"("alone")",
      WideObject(1000),
      "[" + WideObject(17) + ", " + WideObject(17) + "]",
  };
  for (const std::string& text : texts) {
    const Json parsed = ParseJsonWithUniqueKeys(text, "scene.json");
    EXPECT_EQ(parsed, Json::parse(text)) << text.substr(0, 80);
    // Equality alone would let an integer match a float of the same value. The dumped text also
    // shows the number's kind and the members' order, which matters for the 64-bit limits in the
    // list.
    EXPECT_EQ(parsed.dump(), Json::parse(text).dump()) << "members in the text's order: " << text.substr(0, 80);
  }
}

TEST(JsonUniqueKeys, TextThatIsNotJsonGivesTheLibrarysErrors) {
  const char* texts[] = {R"({"a": 1,})", R"({"a": 1} trailing)", R"({"a" 1})", "", R"({"a": [1, 2})"};
  for (const char* text : texts) {
    // The expected text is taken from the library at run time, so no wording or position is fixed
    // here.
    std::string expected;
    try {
      [[maybe_unused]] const Json parsed = Json::parse(text);
    } catch (const Json::parse_error& e) {
      expected = e.what();
    }
    // An empty message means the library accepted the text, and the case would compare nothing.
    ASSERT_FALSE(expected.empty()) << text;
    try {
      ParseJsonWithUniqueKeys(text, "scene.json");
      ADD_FAILURE() << text << ": accepted";
    } catch (const Json::parse_error& e) {
      // Unlike the duplicate-key message, this one carries no "scene.json" prefix.
      EXPECT_EQ(e.what(), expected) << text;
    }
  }
  // 1e400 is well-formed JSON but exceeds a double's range (about 1.8e308), so the library reports
  // it with another exception type than the loop above catches.
  EXPECT_THROW(ParseJsonWithUniqueKeys(R"({"a": 1e400})", "scene.json"), Json::out_of_range);
}

}  // namespace
