// Whole-file writes under Windows paths: the mapping of backslashes and drives, and a write
// that fails leaving the file that was there as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are; a file that cannot be opened reads as an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileWriting : public testing::Test {
 protected:
  void SetUp() override {
    // The process ID in the name keeps test programs that run at the same time out of each other's
    // folder.
    folder = fs::temp_directory_path() / ("verrandor_files_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "plugins");
  }
  void TearDown() override {
    // The disk limit and the drive mapping outlive a test, so both are undone here for the next
    // one.
    win_testing::LimitDiskSpace(-1);
    win_testing::MapDrive('C', "");
    fs::remove_all(folder);
  }
  fs::path folder;
};

TEST_F(FileWriting, BackslashesSeparateFoldersAndADriveLiesWhereItIsMapped) {
  EXPECT_EQ(NativeFilePath("/a/b\\plugins\\V.dlo"), "/a/b/plugins/V.dlo");
  EXPECT_EQ(NativeFilePath("C:\\plugins\\V.dlo"), "");
  win_testing::MapDrive('c', folder.string());
  // The drive was mapped as 'c' and is found as 'C'. The doubled slash after the folder does no
  // harm, as the system reads it as one.
  EXPECT_EQ(NativeFilePath("C:\\plugins\\V.dlo"), folder.string() + "//plugins/V.dlo");
  EXPECT_TRUE(WriteWholeFile("C:\\plugins\\V.dlo", "abc", 3));
  EXPECT_EQ(Read(folder / "plugins" / "V.dlo"), "abc");
  // Drive D was never mapped, so the path leads nowhere and the write fails.
  EXPECT_FALSE(WriteWholeFile("D:\\plugins\\V.dlo", "abc", 3));
}

TEST_F(FileWriting, AWriteThatFailsLeavesTheFileThatWasThereAndNoNewFile) {
  const std::string target = folder.string() + "\\plugins\\Verrandor.dlo";
  ASSERT_TRUE(WriteWholeFile(target.c_str(), "old plug-in", 11));
  const std::string bytes(4096, 'n');
  // The 4096 new bytes cannot fit into 100, so the write must fail partway.
  win_testing::LimitDiskSpace(100);
  EXPECT_FALSE(WriteWholeFile(target.c_str(), bytes.data(), bytes.size()));
  EXPECT_EQ(Read(folder / "plugins" / "Verrandor.dlo"), "old plug-in");
  // One entry means that only the target is left, with no partial or temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "plugins"), fs::directory_iterator()), 1);
  win_testing::LimitDiskSpace(-1);
  EXPECT_TRUE(WriteWholeFile(target.c_str(), bytes.data(), bytes.size()));
  EXPECT_EQ(Read(folder / "plugins" / "Verrandor.dlo"), bytes);
  // Folders are never created.
  EXPECT_FALSE(WriteWholeFile((folder.string() + "\\NVIDIA\\x.dll").c_str(), "x", 1));
  EXPECT_FALSE(fs::exists(folder / "NVIDIA"));
}

}  // namespace
