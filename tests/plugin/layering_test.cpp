// The plug-in's layers. The engine sits below the objects: it computes instances from the
// platform's types, the proxy records and the plug-in's log, and includes nothing of the
// objects, the hand-off, the lists or the maps that use it. And the plug-in is written against
// the platform's stand-ins as against the real platform: it includes no header of the
// operating system it happens to run on.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file, header;
  bool quoted = false;
};

// Every include of the files under dir (and its folders when recursive).
std::vector<Include> IncludesUnder(const fs::path& dir, bool recursive) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<Include> found;
  const auto read = [&](const fs::path& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_search(line, match, include))
        found.push_back({fs::relative(file, dir).string(), match[2].str(), match[1].str() == "\""});
    }
  };
  if (recursive) {
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file()) read(entry.path());
  } else {
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) read(entry.path());
  }
  return found;
}

bool StartsWithAny(const std::string& text, const auto& prefixes) {
  for (const char* prefix : prefixes)
    if (text.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(PluginLayering, TheEngineIncludesOnlyThePlatformTheProxyAndTheLog) {
  constexpr std::array kAllowed = {"engine/", "host/", "win/", "proxy/", "plugin/plugin_log.h"};
  const std::vector<Include> includes = IncludesUnder(fs::path(VERRANDOR_SOURCE_DIR) / "plugin" / "engine", false);
  ASSERT_FALSE(includes.empty());
  for (const Include& include : includes)
    if (include.quoted) EXPECT_TRUE(StartsWithAny(include.header, kAllowed)) << include.file << ": " << include.header;
}

TEST(PluginLayering, NoFileIncludesTheOperatingSystemsOwnHeaders) {
  constexpr std::array kSystemHeaders = {"sys/", "unistd.h", "fcntl.h", "dlfcn.h", "pthread.h", "linux/"};
  const std::vector<Include> includes = IncludesUnder(fs::path(VERRANDOR_SOURCE_DIR) / "plugin", true);
  ASSERT_FALSE(includes.empty());
  for (const Include& include : includes)
    if (!include.quoted)
      EXPECT_FALSE(StartsWithAny(include.header, kSystemHeaders)) << include.file << ": <" << include.header << ">";
}

}  // namespace
