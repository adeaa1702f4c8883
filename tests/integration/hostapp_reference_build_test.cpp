// This build's host program against another build's (one for another host version): the same
// scene gives the same instance records and the same pictures, byte for byte. The other build
// is named by the CMake cache variable VERRANDOR_REFERENCE_ROOT, its root folder (the folder
// of its hostapp; a relative path starts in the source folder), e.g.
//   cmake --preset default -B build/host2013 -DVERRANDOR_HOST_PROFILE=2013 -DVERRANDOR_REFERENCE_ROOT=build/default/root
// Without it the test is skipped. The programs run on one worker: with more, the records come
// in the order the workers finish.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/fresh_host.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program with the arguments in the folder, its output into out.txt there; the exit
// status (-1: it did not exit normally).
int RunProgram(const fs::path& program, const std::string& arguments, const fs::path& folder) {
  const std::string command = "cd '" + folder.string() + "' && timeout 300 '" + program.string() + "' " + arguments +
                              " >out.txt 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HostReferenceBuild : public FreshHost {};

TEST_F(HostReferenceBuild, TheSameSceneGivesTheSameRecordsAndPictures) {
  fs::path reference = VERRANDOR_REFERENCE_ROOT;
  if (reference.empty()) GTEST_SKIP() << "no other build to compare with (VERRANDOR_REFERENCE_ROOT is empty)";
  if (reference.is_relative()) reference = fs::path(VERRANDOR_SOURCE_DIR) / reference;
  ASSERT_TRUE(fs::exists(reference / "hostapp")) << reference;

  const std::string source = fs::path(VERRANDOR_SOURCE_DIR).string();
  const std::string forest = " --vray 'V-Ray Adv 2.30.01' --scene '" + source + "/examples/terrain_forest.json'";
  const std::string named = " --mentalray --scene '" + source + "/tests/fixtures/host_strings/wide_name.json'";
  const struct {
    const char* what;
    std::string arguments;
    const char* file;  // what the run writes, compared
  } cases[] = {
      {"the forest's records", forest + " --instances 0 --export records.csv", "records.csv"},
      {"the forest through V-Ray", forest + " --render forest.png --render-size 160x120", "forest.png"},
      {"records of a source named outside ASCII", named + " --instances 0 --export records.csv", "records.csv"},
      {"the same through mental ray", named + " --render named.png --render-size 160x120", "named.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path here = root / "this", there = root / "reference";
    fs::remove_all(here);
    fs::remove_all(there);
    fs::create_directories(here);
    fs::create_directories(there);
    const std::string arguments = "--processors 1" + c.arguments;
    const int status = RunProgram(HOSTAPP_FILE, arguments, here);
    EXPECT_EQ(status, 0) << FileBytes(here / "out.txt");
    EXPECT_EQ(RunProgram(reference / "hostapp", arguments, there), status) << FileBytes(there / "out.txt");
    const std::string made = FileBytes(here / c.file);
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(made == FileBytes(there / c.file)) << c.file << " differs from the other build's";
  }
}

}  // namespace
