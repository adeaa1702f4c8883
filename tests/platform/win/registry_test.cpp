// The registry's hive from a text file: keys by view, values with their types, and the
// buffer sizes of a query.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {

class Registry : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A failed assertion in SetUp keeps the test body from running on an empty registry.
    ASSERT_TRUE(win_testing::LoadRegistryHive(VERRANDOR_SOURCE_DIR "/tests/fixtures/registry/hosts.txt", error)) << error;
  }
  void TearDown() override { win_testing::ClearRegistry(); }

  // Adds the view to the read rights and gives null for any failure, so a test cannot tell a
  // missing key from another error.
  static HKEY Open(const char* path, REGSAM view) {
    HKEY key = nullptr;
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, &key) == ERROR_SUCCESS ? key : nullptr;
  }
};

TEST_F(Registry, EachViewHoldsItsOwnKeysAndTheDefaultViewIs32Bit) {
  // The third entry asks for no view and has to find the same folder as the 32-bit one.
  for (auto [view, folder] : {std::pair<REGSAM, const char*>{KEY_WOW64_32KEY, "C:\\Max 2013 x86\\"},
                              {KEY_WOW64_64KEY, "C:\\Max 2013\\"},
                              {0, "C:\\Max 2013 x86\\"}}) {
    // The key and value names are written in other case than elsewhere, to check that case is
    // ignored.
    HKEY key = Open("software\\AUTODESK\\3dsMax\\15.0", view);
    ASSERT_NE(key, nullptr) << view;
    char buffer[64];
    // The query overwrites size with the length of the value, so it starts from the full buffer in
    // each round.
    DWORD type = 0, size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(key, "installdir", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The size of a string value includes its terminating zero.
    EXPECT_EQ(size, std::strlen(folder) + 1);
    EXPECT_STREQ(buffer, folder);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The first close ends the handle's life, so a second one has to be refused.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(Open("SOFTWARE\\Autodesk\\3dsMaxDesign\\11.0\\MAX-1:409", KEY_WOW64_32KEY), nullptr);
  EXPECT_EQ(Open("SOFTWARE\\Autodesk\\3dsMax\\16.0", KEY_WOW64_64KEY), nullptr);
  ASSERT_FALSE(win_testing::RegistryKeysOpened().empty());
  // Failed attempts are recorded too, so the last entry is the 16.0 key that was just not found.
  EXPECT_EQ(win_testing::RegistryKeysOpened().back().view, 64);
  EXPECT_EQ(win_testing::RegistryKeysOpened().back().path, "SOFTWARE\\Autodesk\\3dsMax\\16.0");
  EXPECT_FALSE(win_testing::RegistryKeysOpened().back().opened);
}

TEST_F(Registry, AValueKeepsItsTypeAndBytesAndAShortBufferGetsTheSizeItNeeds) {
  HKEY key = Open("SOFTWARE\\Autodesk\\3dsMax\\15.0", KEY_WOW64_64KEY);
  ASSERT_NE(key, nullptr);
  DWORD type = 0, number = 0, size = sizeof number;
  ASSERT_EQ(RegQueryValueExA(key, "Language", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 0x409u);
  char small[4] = "abc";
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "Installdir", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
  // "C:\Max 2013\" has 12 characters and a zero, so 13 bytes are needed. The four-byte buffer
  // keeps its old content.
  EXPECT_EQ(size, 13u);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  key = Open("SOFTWARE\\Autodesk\\3dsMax\\13.0\\MAX-1:409", KEY_WOW64_64KEY);
  ASSERT_NE(key, nullptr);
  unsigned char raw[16] = {};
  size = sizeof raw;
  ASSERT_EQ(RegQueryValueExA(key, "Installdir", nullptr, &type, raw, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 8u);  // no terminating zero
  // The stored bytes have no zero at their end, so the length has to come from size.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), size), "C:\\M2011");
  RegCloseKey(key);
}

TEST(RegistryHive, ABadLineIsRefusedWithItsNumberAndTheHiveStaysAsItWas) {
  const auto file = std::filesystem::temp_directory_path() / "verrandor_bad_hive.txt";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded. Its fourth line is bad because "4g" is not a hexadecimal byte.
  std::ofstream(file) << "[HKLM64\\SOFTWARE\\A]\nName=sz:x\n[HKLM64\\SOFTWARE\\B]\nName=hex(1):4g\n";
  std::string error;
  EXPECT_FALSE(win_testing::LoadRegistryHive(file.string(), error));
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
  HKEY key = nullptr;
  // The first key stands before the bad line and is well formed, yet it must be absent: a hive is
  // taken whole or not at all.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_READ | KEY_WOW64_64KEY, &key), ERROR_FILE_NOT_FOUND);
  // A file that does not exist is refused in the same way.
  EXPECT_FALSE(win_testing::LoadRegistryHive((file.string() + ".missing"), error));
  std::filesystem::remove(file);
  win_testing::ClearRegistry();
}

}  // namespace
