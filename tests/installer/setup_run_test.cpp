// The runner installs into a fresh folder; the host program then runs from that folder: it
// loads the installed plug-in and connector and computes the example's instances.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "setup_test_support.h"

namespace {
using namespace setup_test;

// Starts the setup runner and the host program as separate processes through a shell and judges
// them by exit code and printed text alone. RunProgram gives both back in this struct, where the
// status stays -1 if the pipe cannot be opened or the shell does not exit normally. The install
// test lets the runner fill a folder and then points the host at it, and InstanceCounts cuts host
// output down to the part in which two runs can be compared.
struct ProgramRun {
  int status = -1;
  std::string out;
};

// Runs a program of the build with arguments (quoted by the caller), standard error after
// standard output. A run that does not end within a generous time is stopped.
ProgramRun RunProgram(const std::string& program, const std::string& arguments) {
  // The change of folder lets the relative scene path under examples/ resolve wherever the tests
  // are started from. A program stopped after 300 seconds gives exit code 124, so it fails the
  // status checks.
  const std::string command = "cd '" VERRANDOR_SOURCE_DIR "' && timeout 300 '" + program + "' " + arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The per-source instance counts a host run printed.
std::string InstanceCounts(const std::string& out) {
  const size_t at = out.find("Instances: ");
  if (at == std::string::npos) return "";
  // The block runs up to the first "info" after its second line. The erase then drops the first
  // line's text from " in " to the line's end, so that it takes no part in the comparison.
  const size_t end = out.find("\n", out.find("\n", at) + 1);
  std::string counts = out.substr(at, out.find("info", end) - at);
  return counts.erase(counts.find(" in "), counts.find('\n') - counts.find(" in "));
}

TEST_F(SetupTest, AnInstallIntoAFreshFolderThatTheHostThenRunsFrom) {
  MakeAutoloadFolders(folder);
  // Inside single quotes the shell keeps the backslash, so the folder arrives with a trailing one,
  // while the log expected below shows it without.
  const ProgramRun setup = RunProgram(SETUP_RUN_FILE, "--press next --press next --choose " + std::to_string(kBuildRow) + " --folder '" + folder.string() +
                                                   "\\' --press setup --press close");
  ASSERT_EQ(setup.status, 0) << setup.out;
  EXPECT_EQ(setup.out.rfind("Page 0: Welcome to Verrandor Setup\nPage 1: Licence Agreement\nPage 2: 3ds Max Version\n"
                            "Page 3: Setup Result\nCopying files to\n" + folder.string() + "\n\n\\plugins\\Verrandor.dlo - done\n",
                            0),
            0u)
      << setup.out;
  EXPECT_NE(setup.out.find("\\VerrandorVRay23001.dlo - done\n"), std::string::npos);

  const std::string scene = " --vray 'V-Ray Adv 2.30.01' --scene examples/scatter_on_plane.json --instances 0";
  const ProgramRun installed = RunProgram(HOSTAPP_FILE, "--root '" + folder.string() + "'" + scene);
  ASSERT_EQ(installed.status, 0) << installed.out;
  EXPECT_NE(installed.out.find("Try to load " + folder.string() + "/VerrandorVRay23001.dlo"), std::string::npos)
      << installed.out;
  EXPECT_NE(installed.out.find("VerrandorVRay23001.dlo is loaded."), std::string::npos) << installed.out;
  const ProgramRun built = RunProgram(HOSTAPP_FILE, scene);
  ASSERT_EQ(built.status, 0) << built.out;
  // Two empty strings would compare equal, so one side must first be shown to hold counts.
  EXPECT_FALSE(InstanceCounts(built.out).empty()) << built.out;
  EXPECT_EQ(InstanceCounts(installed.out), InstanceCounts(built.out));
}

TEST_F(SetupTest, TheRunnerRefusesBadOptionsAndActionsThePageCannotTake) {
  for (const char* arguments : {"--choose 13", "--press finish", "--answer maybe", "--registry /no/such/hive.txt",
                                "--folder", "--choose 3"}) {
    const ProgramRun run = RunProgram(SETUP_RUN_FILE, arguments);
    EXPECT_EQ(run.status, 2) << arguments << "\n" << run.out;
    EXPECT_NE(run.out.find("setup-run: "), std::string::npos) << arguments;
  }
  // One answer serves two closes: the first question takes the No and the page shows again, the
  // second comes out as Yes and ends the run with code 0.
  const ProgramRun asked = RunProgram(SETUP_RUN_FILE, "--press close --answer no --press close");
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.out,
            "Page 0: Welcome to Verrandor Setup\nQuestion \"Do you want to exit?\": No\nPage 0: Welcome to Verrandor Setup\n"
            "Question \"Do you want to exit?\": Yes\n");
}

}  // namespace
