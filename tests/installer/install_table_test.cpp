// The install table: default folders from the registry, the files each host version gets,
// the result log, and files written whole or not at all.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "carried_files.h"
#include "setup_test_support.h"

namespace {
using namespace setup_test;

// The mental ray connector plug-in's build, for a tree that does not carry one yet: a row is
// then written completely.
const std::string kConnectorResource = "IDR_MRC_" + std::to_string(host_profile::kHostVersion) + "_64";
const unsigned char kConnectorBytes[] = {'m', 'r', 'c'};
// Holds pointers to the name and the bytes, so both are defined above it and last as long as the
// program.
const ModuleResources kConnectorStandIn{
    .dialogs = {}, .strings = {}, .binaries = {{"DLL", kConnectorResource.c_str(), 0, kConnectorBytes, sizeof kConnectorBytes}}};

class InstallTable : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // Registered only when the lookup finds nothing, so a connector the build does carry is the
    // one installed. The fixture's member keeps the registration alive for the whole test.
    if (FindResourceA(nullptr, kConnectorResource.c_str(), "DLL") == nullptr)
      connector = std::make_unique<ResourceRegistration>(kConnectorStandIn);
  }
  // Sets the row and folder that InstallFiles reads from globals, runs it and returns the log as a
  // string of its own, so a second install in the same test cannot change the first result.
  std::string Install(int row, const std::string& into) {
    selectedVersion = row;
    std::snprintf(installFolder, sizeof installFolder, "%s", into.c_str());
    InstallFiles();
    return resultLog;
  }
  std::unique_ptr<ResourceRegistration> connector;
};

// What the build's row installs, by host version: the mental ray autoload folder of the host's
// generation and the V-Ray connectors, in the row's order.
struct RowFiles {
  int host;
  const char* autoload;
  std::vector<const char*> vray;
};
// These lists are written out here instead of being read from the install table, so a change to
// the table shows up as a difference. A row's log has four fixed lines plus one per V-Ray
// connector: 13 for 2009 (4 + 9), 6 for 2013 (4 + 2).
const RowFiles kRowFiles[] = {
    {2009, "\\mentalray\\shaders_autoload\\", {"SP2", "SP3", "SP4", "SP5", "SP6", "20001", "21001", "22002", "23001"}},
    {2010, "\\mentalray\\shaders_autoload\\", {"SP3", "SP4", "SP5", "SP6", "20001", "21001", "22002", "23001"}},
    {2011, "\\mentalimages\\shaders_autoload\\mentalray\\", {"SP5", "SP6", "20001", "21001", "22002", "23001"}},
    {2012, "\\mentalimages\\shaders_autoload\\mentalray\\", {"SP6", "20001", "21001", "22002", "23001"}},
    {2013, "\\NVIDIA\\shaders_autoload\\mentalray\\", {"SP6", "23001"}},
};

// What the build's row installs (null for a host version Setup carries no build for).
const RowFiles* BuildRowFiles() {
  const auto* files = std::find_if(std::begin(kRowFiles), std::end(kRowFiles),
                                   [](const RowFiles& f) { return f.host == host_profile::kHostVersion; });
  return files != std::end(kRowFiles) ? files : nullptr;
}

// The result log of the build's row written into the folder, with or without its autoload
// folders.
std::string BuildRowLog(const std::string& folder, bool autoload) {
  const RowFiles* files = BuildRowFiles();
  // A text that no install log equals, so the comparison fails with a readable reason instead of
  // following a null pointer.
  if (files == nullptr) return "no row for this build's host version";
  // Only the two files under the autoload folder depend on it; the plug-in and the connectors are
  // expected to be written in both cases.
  const std::string autoloadDone = autoload ? "done" : "fail";
  // Each entry begins with its own line break, so together with the break after the folder name a
  // blank line precedes the first entry.
  std::string lines = "\r\n\\plugins\\Verrandor.dlo - done";
  lines += "\r\n" + std::string(files->autoload) + "shaders\\VerrandorMental.dll - " + autoloadDone;
  lines += "\r\n" + std::string(files->autoload) + "include\\VerrandorMental.mi - " + autoloadDone;
  lines += "\r\n\\VerrandorMental.dlo - done";
  for (const char* kind : files->vray) lines += "\r\n\\VerrandorVRay" + std::string(kind) + ".dlo - done";
  return "Copying files to\r\n" + folder + "\r\n" + lines + "\r\n\r\n" +
         (autoload ? "Setup is successful."
                   : "Setup can not copy some files.\r\nPlease check path.\r\nBe sure that 3ds max is not running.");
}

TEST_F(InstallTable, TheResultLogOfARowWrittenWholeAndOfAFolderWithoutItsAutoloadFolders) {
  MakeAutoloadFolders(folder / "full");
  EXPECT_EQ(Install(kBuildRow, (folder / "full").string()), BuildRowLog((folder / "full").string(), true));
  EXPECT_TRUE(copyOk);
  // The plug-in goes into "plugins", which has to exist beforehand; with only this folder made,
  // just the two autoload entries fail.
  fs::create_directories(folder / "bare" / "plugins");
  EXPECT_EQ(Install(kBuildRow, (folder / "bare").string()), BuildRowLog((folder / "bare").string(), false));
  // One failed entry is enough to clear the flag, though the other files were written.
  EXPECT_FALSE(copyOk);
  EXPECT_FALSE(fs::exists(folder / "bare" / "mentalimages"));  // folders are never created
  // A failure earlier in the row does not stop the later entries: this file comes after the two
  // that failed.
  EXPECT_EQ(Read(folder / "bare" / "VerrandorMental.dlo"), Read(folder / "full" / "VerrandorMental.dlo"));
}

TEST_F(InstallTable, InstalledFilesAreTheBuildOutputsByteForByte) {
  MakeAutoloadFolders(folder);
  Install(kBuildRow, folder.string());
  size_t compared = 0;
  for (const InstallEntry& entry : InstallTableRow(kBuildRow).entries)
    for (const CarriedFile& carried : kCarriedFiles)
      if (entry.resource == carried.resource) {
        // The table's paths use backslashes; the test reads the files with forward slashes.
        std::string path = entry.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::string installed = Read(folder.string() + path), built = Read(carried.file);
        // Without this check, an empty build output and an empty installed file would pass as
        // equal.
        EXPECT_FALSE(built.empty()) << carried.file;
        EXPECT_TRUE(installed == built) << entry.path << " differs from " << carried.file;
        ++compared;
      }
  // Every file of the row: the plug-in, the shader library and its declarations, the connectors.
  EXPECT_EQ(compared, InstallTableRow(kBuildRow).entries.size());
}

TEST_F(InstallTable, RegistryKeysTriedPerRowAndTheDefaultFolderWithoutAny) {
  FindDefaultFolders();
  // With no registry hive loaded, every row falls back to the root of drive C.
  for (const char* folder : defaultFolders) EXPECT_STREQ(folder, "C:\\");
  const auto& opened = win_testing::RegistryKeysOpened();
  // Each row tries the host's key and then the design edition's, so row r has entries 2r and 2r +
  // 1; row 11 has 22 and 23. Both are opened because neither is found.
  ASSERT_EQ(opened.size(), 2u * kHostVersionCount);
  struct Case {
    int row, view;
    const char* host;
    const char* design;
  };
  // The first row reads the 32-bit view and has a language subkey; the two late rows read the
  // 64-bit view and have none.
  for (const Case& c : {Case{0, 32, "SOFTWARE\\Autodesk\\3dsMax\\10.0\\MAX-1:409", "SOFTWARE\\Autodesk\\3dsMaxDesign\\10.0\\MAX-1:409"},
                        Case{11, 64, "SOFTWARE\\Autodesk\\3dsMax\\15.0", "SOFTWARE\\Autodesk\\3dsMaxDesign\\15.0"},
                        Case{12, 64, "SOFTWARE\\Autodesk\\3dsMax\\16.0", "SOFTWARE\\Autodesk\\3dsMaxDesign\\16.0"}}) {
    EXPECT_EQ(opened[2 * c.row].path, c.host) << c.row;
    EXPECT_EQ(opened[2 * c.row + 1].path, c.design) << c.row;
    EXPECT_EQ(opened[2 * c.row].view, c.view) << c.row;
    EXPECT_EQ(opened[2 * c.row + 1].view, c.view) << c.row;
  }
  // No host folder: the targets lie under the root of drive C.
  win_testing::MapDrive('C', folder.string());
  MakeAutoloadFolders(folder);
  selectedVersion = kBuildRow;
  std::strcpy(installFolder, defaultFolders[kBuildRow]);
  // "C:\" becomes "C:", and the entry's path, which starts with a backslash, then gives
  // "C:\plugins\Verrandor.dlo".
  installFolder[std::strlen(installFolder) - 1] = '\0';  // as the path field reads it
  InstallFiles();
  EXPECT_TRUE(copyOk) << resultLog;
  // Stops the test before the pointer is followed on the next line.
  ASSERT_NE(BuildRowFiles(), nullptr);
  std::string declarations = std::string(BuildRowFiles()->autoload) + "include\\VerrandorMental.mi";
  std::replace(declarations.begin(), declarations.end(), '\\', '/');
  EXPECT_EQ(Read(folder.string() + declarations), Read(VERRANDOR_SOURCE_DIR "/mentalray/VerrandorMental.mi"));
}

TEST_F(InstallTable, DefaultFoldersComeFromTheHostOrItsDesignEditionAndOnlyFromAStringThatFits) {
  std::string error;
  // The folders checked below come from this hive, so a failed load ends the test with the
  // loader's message.
  ASSERT_TRUE(win_testing::LoadRegistryHive(VERRANDOR_SOURCE_DIR "/tests/fixtures/registry/hosts.txt", error)) << error;
  FindDefaultFolders();
  // Rows 2 and 3 look for the same host in different registry views, so a key in one view must not
  // answer for the other.
  EXPECT_STREQ(defaultFolders[3], "D:\\Design 2009\\");  // the design edition's key
  EXPECT_STREQ(defaultFolders[2], "C:\\");                // that key is in the 64-bit view only
  EXPECT_STREQ(defaultFolders[10], "C:\\Max 2013 x86\\");
  EXPECT_STREQ(defaultFolders[11], "C:\\Max 2013\\");
  EXPECT_STREQ(defaultFolders[9], "C:\\");    // a number is no folder
  EXPECT_STREQ(defaultFolders[7], "C:\\M2011");  // a string without its zero, which fits with one

  // Strings at the buffer's edge.
  const fs::path hive = folder / "long.txt";
  std::string unterminated = "Installdir=hex(1):";
  // Exactly kFolderSize bytes of 0x41 without a closing zero: they fill the buffer and leave no
  // room to add one.
  for (int i = 0; i < kFolderSize; ++i) unterminated += i ? ",41" : "41";
  // The first string and its zero fill the buffer exactly; the second is one character longer and
  // must be refused, not cut short.
  std::ofstream(hive) << "[HKLM64\\SOFTWARE\\Autodesk\\3dsMax\\15.0]\nInstalldir=sz:" << std::string(kFolderSize - 1, 'a')
                      << "\n[HKLM64\\SOFTWARE\\Autodesk\\3dsMax\\16.0]\nInstalldir=sz:" << std::string(kFolderSize, 'b')
                      << "\n[HKLM64\\SOFTWARE\\Autodesk\\3dsMax\\14.0\\MAX-1:409]\n" << unterminated << "\n";
  ASSERT_TRUE(win_testing::LoadRegistryHive(hive.string(), error)) << error;
  char found[kFolderSize];
  EXPECT_TRUE(ReadHostInstallDir("15.0", true, found));
  EXPECT_EQ(std::string(found), std::string(kFolderSize - 1, 'a'));
  EXPECT_FALSE(ReadHostInstallDir("16.0", true, found));
  EXPECT_FALSE(ReadHostInstallDir("14.0", true, found));
}

TEST_F(InstallTable, The2013Rows32And64BitListTheirVRayConnectorsInOppositeOrders) {
  MakeAutoloadFolders(folder);
  auto connectorOrder = [](const std::string& log) {
    // A missing name gives npos, the largest position, so it counts as coming after a name that is
    // there. Failed entries are logged by name too, so the order can be read whether or not the
    // files were written.
    return log.find("VerrandorVRay23001.dlo") < log.find("VerrandorVRaySP6.dlo") ? "23001 first" : "SP6 first";
  };
  EXPECT_STREQ(connectorOrder(Install(10, folder.string())), "23001 first");
  EXPECT_STREQ(connectorOrder(Install(11, folder.string())), "SP6 first");
  EXPECT_EQ(InstallTableRow(12).entries.size(), InstallTableRow(11).entries.size());
  for (size_t i = 0; i < InstallTableRow(12).entries.size(); ++i) {
    EXPECT_EQ(InstallTableRow(12).entries[i].path, InstallTableRow(11).entries[i].path);
    EXPECT_EQ(InstallTableRow(12).entries[i].resource, InstallTableRow(11).entries[i].resource);
  }
  // Entries 0 to 3 are the plug-in and the three mental ray files, so 4 is the first V-Ray
  // connector, which matches the "SP6 first" order.
  EXPECT_EQ(InstallTableRow(11).entries[4].resource, "IDR_SP6_2013_64");
  EXPECT_EQ(InstallTableRow(2).entries[2].resource, "IDR_MRM");
}

TEST_F(InstallTable, AFailedWriteLeavesThePluginThatWasThere) {
  MakeAutoloadFolders(folder);
  std::ofstream(folder / "plugins" / "Verrandor.dlo") << "the plug-in before";
  // Set after the old plug-in is written, so that the limit meets only the install.
  win_testing::LimitDiskSpace(1000);
  const std::string log = Install(9, folder.string());
  EXPECT_NE(log.find("\\plugins\\Verrandor.dlo - fail"), std::string::npos) << log;
  // The old text survives only if the target is left untouched until the new content is complete.
  EXPECT_EQ(Read(folder / "plugins" / "Verrandor.dlo"), "the plug-in before");
  // The partly written file beside the target must be gone as well.
  EXPECT_FALSE(fs::exists(folder / "plugins" / "Verrandor.dlo.new"));
}

TEST_F(InstallTable, AResourceThatIsNotCarriedEndsItsEntryAndLeavesTheFileThatWasThere) {
  MakeAutoloadFolders(folder);
  std::ofstream(folder / "VerrandorVRaySP2.dlo") << "kept";
  const std::string log = Install(0, folder.string());  // no 2008 build is carried
  // No entry of the row may succeed, not just the one whose old file is checked.
  EXPECT_EQ(log.find(" - done"), std::string::npos) << log;
  // The line breaks on both sides pin the whole line, so a longer name ending the same way cannot
  // match.
  EXPECT_NE(log.find("\r\n\\VerrandorVRaySP2.dlo - fail\r\n"), std::string::npos) << log;
  EXPECT_EQ(Read(folder / "VerrandorVRaySP2.dlo"), "kept");
  // A missing resource must not leave an empty file behind either.
  EXPECT_FALSE(fs::exists(folder / "plugins" / "Verrandor.dlo"));
}

TEST_F(InstallTable, ATargetLongerThanItsBufferFailsAndTheLogStaysWhole) {
  // The slash and the filling bring the folder to kFolderSize - 1 characters: from a start of 20,
  // 20 + 1 + (kFolderSize - 22). It fits installFolder uncut with its zero, but any entry path
  // added to it goes past that length.
  const std::string longFolder = folder.string() + "/" + std::string(kFolderSize - 2 - folder.string().size(), 'x');
  const std::string log = Install(9, longFolder);
  EXPECT_EQ(log.find(" - done"), std::string::npos);
  // The row's last entry is followed directly by the closing message, which shows that the log was
  // not cut off.
  EXPECT_NE(log.find("\r\n\\VerrandorVRay23001.dlo - fail\r\n\r\nSetup can not copy some files."), std::string::npos);
  // Strictly less, because the buffer also holds the closing zero.
  EXPECT_LT(log.size(), static_cast<size_t>(kResultLogSize));
}

}  // namespace
