// The engine sits below the objects: it computes instances from the platform's types, the
// proxy records and the plug-in's log, and includes nothing of the objects, the hand-off, the
// lists or the maps that use it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr std::array<const char*, 5> kAllowedPrefixes = {"engine/", "host/", "win/", "proxy/",
                                                         "plugin/plugin_log.h"};

bool Allowed(const std::string& header) {
  for (const char* prefix : kAllowedPrefixes)
    if (header.rfind(prefix, 0) == 0) return true;
  return false;
}

// Every quoted include of the files under dir, as "file: header".
std::vector<std::string> QuotedIncludes(const std::filesystem::path& dir) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_search(line, match, include))
        found.push_back(entry.path().filename().string() + ": " + match[1].str());
    }
  }
  return found;
}

TEST(EngineLayering, IncludesOnlyThePlatformTheProxyAndTheLog) {
  const std::vector<std::string> includes =
      QuotedIncludes(std::filesystem::path(VERRANDOR_SOURCE_DIR) / "plugin" / "engine");
  ASSERT_FALSE(includes.empty());
  for (const std::string& line : includes) {
    const std::string header = line.substr(line.find(": ") + 2);
    EXPECT_TRUE(Allowed(header)) << line;
  }
}

}  // namespace
