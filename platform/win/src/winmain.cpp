// Starting a program at its WinMain, as the system does.
#include "win/win_testing.h"
#include "win/windows.h"

int win_testing::RunWinMain(int (*winMain)(HINSTANCE, HINSTANCE, LPSTR, int), const std::string& commandLine) {
  std::string line = commandLine;  // the program may write into its command line
  return winMain(GetModuleHandle(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
}
