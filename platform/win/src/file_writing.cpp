// Whole-file writes under Windows paths, over the C run-time's files.
#include <cctype>
#include <cstdio>
#include <map>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {
// Writes whole files under Windows paths, with drive letters mapped to folders and an optional
// limit on disk space. WriteWholeFile turns the path into a native one, writes a new file beside
// the target and renames it into place. The keys here are upper-case letters.
std::map<char, std::string> drives;
long long diskSpace = -1;  // bytes the disk still takes; negative: no limit

// fwrite, as far as the simulated disk takes it.
bool WriteAll(FILE* file, const unsigned char* bytes, SIZE_T size) {
  // With 10 bytes left and 25 to write, 10 are written, the space drops to 0 and the answer is
  // false.
  SIZE_T allowed = size;
  if (diskSpace >= 0 && static_cast<unsigned long long>(diskSpace) < size) allowed = static_cast<SIZE_T>(diskSpace);
  const SIZE_T written = allowed == 0 ? 0 : std::fwrite(bytes, 1, allowed, file);
  if (diskSpace >= 0) diskSpace -= static_cast<long long>(written);
  return written == size;
}
}  // namespace

std::string NativeFilePath(LPCSTR windowsPath) {
  if (windowsPath == nullptr) return "";
  std::string path = windowsPath;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    auto drive = drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
    if (drive == drives.end()) return "";
    // With C mapped to /data, C:\a.txt becomes /data//a.txt; the doubled slash does no harm on
    // POSIX. An unmapped drive gives an empty path, which WriteWholeFile refuses.
    path = drive->second + "/" + path.substr(2);
  }
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

BOOL WriteWholeFile(LPCSTR windowsPath, const void* data, SIZE_T size) {
  const std::string target = NativeFilePath(windowsPath);
  if (target.empty() || (data == nullptr && size != 0)) return FALSE;
  // The old file stays whole until the rename, so a failed write does not damage it.
  const std::string fresh = target + ".new";
  FILE* file = std::fopen(fresh.c_str(), "wb");
  if (file == nullptr) return FALSE;
  const bool written = WriteAll(file, static_cast<const unsigned char*>(data), size);
  // Closing flushes buffered bytes and can fail too, so its result counts.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(fresh.c_str(), target.c_str()) != 0) {
    std::remove(fresh.c_str());
    return FALSE;
  }
  return TRUE;
}

void win_testing::MapDrive(char drive, const std::string& folder) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (folder.empty())
    drives.erase(letter);
  else
    drives[letter] = folder;
}

void win_testing::LimitDiskSpace(long long bytes) { diskSpace = bytes < 0 ? -1 : bytes; }
