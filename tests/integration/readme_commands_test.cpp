// The README stays true: every host command it shows runs as a reader would run it from the
// repository's folder and ends well, and every option of the host program's usage has its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

namespace fs = std::filesystem;

std::string ReadReadme() {
  std::ifstream in(fs::path(VERRANDOR_SOURCE_DIR) / "README.md");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code spans of the text that start with "hostapp ", in the order they stand.
std::vector<std::string> HostCommands(const std::string& text) {
  static const std::regex span("`(hostapp [^`]+)`");
  std::vector<std::string> commands;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), span); match != std::sregex_iterator(); ++match)
    commands.push_back((*match)[1].str());
  return commands;
}

// A scratch folder laid out as the repository is for the commands: its examples, and the
// build's host root where the README says it is.
class ReadmeCommands : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    fs::create_directory_symlink(fs::path(VERRANDOR_SOURCE_DIR) / "examples", root / "examples");
    fs::create_directories(root / "build" / "default");
    fs::create_directory_symlink(fs::path(HOSTAPP_FILE).parent_path(), root / "build" / "default" / "root");
  }
};

TEST_F(ReadmeCommands, EveryHostCommandRunsAndEndsWithStatusZero) {
  const std::vector<std::string> commands = HostCommands(ReadReadme());
  ASSERT_FALSE(commands.empty()) << "no `hostapp ...` code span in README.md";
  // In order: a later command may read what an earlier one wrote (a saved scene).
  for (const std::string& command : commands) {
    const ProgramRun run = RunHost(command.substr(std::string("hostapp ").size()), root);
    EXPECT_EQ(run.status, 0) << command << "\n" << run.out << run.err;
  }
}

TEST_F(ReadmeCommands, EveryOptionOfTheUsageHasARow) {
  const ProgramRun help = RunHost("--help", root);
  ASSERT_EQ(help.status, 0);
  static const std::regex option("--[a-z][a-z-]*");
  std::set<std::string> options;
  const std::string usage = help.out + help.err;
  for (auto match = std::sregex_iterator(usage.begin(), usage.end(), option);
       match != std::sregex_iterator(); ++match)
    options.insert(match->str());
  ASSERT_FALSE(options.empty()) << help.out;
  const std::string readme = ReadReadme();
  for (const std::string& name : options)
    EXPECT_NE(readme.find("| `" + name), std::string::npos) << name << " has no row in the README's option table";
}

}  // namespace
