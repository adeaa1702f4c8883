#pragma once
// Runs the built host program (HOSTAPP_FILE) with arguments; its exit status, standard output
// and standard error.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// Standard error goes through a file in the scratch folder.
inline ProgramRun RunHost(const std::string& arguments, const std::filesystem::path& scratch) {
  const std::string errFile = (scratch / "stderr.txt").string();
  const std::string command = std::string("'") + HOSTAPP_FILE + "' " + arguments + " 2>'" + errFile + "'";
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
