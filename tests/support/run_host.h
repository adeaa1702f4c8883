#pragma once
// Runs the built host program (HOSTAPP_FILE) with arguments in a scratch folder; its exit
// status, standard output and standard error.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct ProgramRun {
  int status = -1;  // -1: did not exit normally
  std::string out, err;
};

// `arguments` go to the shell as they are (quote paths); relative paths start in the scratch
// folder, and standard error goes through a file there. A run that does not end within a
// generous time is stopped: a hang fails the test instead of blocking the suite.
inline ProgramRun RunHost(const std::string& arguments, const std::filesystem::path& scratch) {
  const std::string errFile = (scratch / "stderr.txt").string();
  const std::string command = "cd '" + scratch.string() + "' && timeout 300 '" + HOSTAPP_FILE + "' " + arguments +
                              " 2>'" + errFile + "'";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return run;
}

// RunHost with standard error after standard output, for checks that look for a message in
// either.
inline ProgramRun RunHostMerged(const std::string& arguments, const std::filesystem::path& scratch) {
  ProgramRun run = RunHost(arguments, scratch);
  run.out += run.err;
  return run;
}
