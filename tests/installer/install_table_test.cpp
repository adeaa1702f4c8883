// The install table: default folders from the registry, the files each host version gets,
// the result log, and files written whole or not at all.
#include <algorithm>
#include <cstring>
#include <memory>

#include "carried_files.h"
#include "setup_test_support.h"

namespace {
using namespace setup_test;

// The mental ray connector plug-in's build, for a tree that does not carry one yet: a row is
// then written completely.
const unsigned char kConnectorBytes[] = {'m', 'r', 'c'};
const ModuleResources kConnectorStandIn{
    .dialogs = {}, .strings = {}, .binaries = {{"DLL", "IDR_MRC_2012_64", 0, kConnectorBytes, sizeof kConnectorBytes}}};

class InstallTable : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    if (FindResourceA(nullptr, "IDR_MRC_2012_64", "DLL") == nullptr)
      connector = std::make_unique<ResourceRegistration>(kConnectorStandIn);
  }
  std::string Install(int row, const std::string& into) {
    selectedVersion = row;
    std::snprintf(installFolder, sizeof installFolder, "%s", into.c_str());
    InstallFiles();
    return resultLog;
  }
  std::unique_ptr<ResourceRegistration> connector;
};

const char* const kRow9Lines =
    "\r\n\\plugins\\Verrandor.dlo - done"
    "\r\n\\mentalimages\\shaders_autoload\\mentalray\\shaders\\VerrandorMental.dll - %s"
    "\r\n\\mentalimages\\shaders_autoload\\mentalray\\include\\VerrandorMental.mi - %s"
    "\r\n\\VerrandorMental.dlo - done"
    "\r\n\\VerrandorVRaySP6.dlo - done"
    "\r\n\\VerrandorVRay20001.dlo - done"
    "\r\n\\VerrandorVRay21001.dlo - done"
    "\r\n\\VerrandorVRay22002.dlo - done"
    "\r\n\\VerrandorVRay23001.dlo - done";

std::string Row9Log(const std::string& folder, bool autoload) {
  char lines[1024];
  std::snprintf(lines, sizeof lines, kRow9Lines, autoload ? "done" : "fail", autoload ? "done" : "fail");
  return "Copying files to\r\n" + folder + "\r\n" + lines + "\r\n\r\n" +
         (autoload ? "Setup is successful."
                   : "Setup can not copy some files.\r\nPlease check path.\r\nBe sure that 3ds max is not running.");
}

TEST_F(InstallTable, TheResultLogOfARowWrittenWholeAndOfAFolderWithoutItsAutoloadFolders) {
  SKIP_UNLESS_ROW9_CARRIED();
  MakeAutoloadFolders(folder / "full");
  EXPECT_EQ(Install(9, (folder / "full").string()), Row9Log((folder / "full").string(), true));
  EXPECT_TRUE(copyOk);
  fs::create_directories(folder / "bare" / "plugins");
  EXPECT_EQ(Install(9, (folder / "bare").string()), Row9Log((folder / "bare").string(), false));
  EXPECT_FALSE(copyOk);
  EXPECT_FALSE(fs::exists(folder / "bare" / "mentalimages"));  // folders are never created
  EXPECT_EQ(Read(folder / "bare" / "VerrandorMental.dlo"), Read(folder / "full" / "VerrandorMental.dlo"));
}

TEST_F(InstallTable, InstalledFilesAreTheBuildOutputsByteForByte) {
  SKIP_UNLESS_ROW9_CARRIED();
  MakeAutoloadFolders(folder);
  Install(9, folder.string());
  int compared = 0;
  for (const InstallEntry& entry : InstallTableRow(9).entries)
    for (const CarriedFile& carried : kCarriedFiles)
      if (entry.resource == carried.resource) {
        std::string path = entry.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::string installed = Read(folder.string() + path), built = Read(carried.file);
        EXPECT_FALSE(built.empty()) << carried.file;
        EXPECT_TRUE(installed == built) << entry.path << " differs from " << carried.file;
        ++compared;
      }
  EXPECT_GE(compared, 8);  // the plug-in, the shader library and its declarations, five V-Ray connectors
}

TEST_F(InstallTable, RegistryKeysTriedPerRowAndTheDefaultFolderWithoutAny) {
  SKIP_UNLESS_ROW9_CARRIED();
  FindDefaultFolders();
  for (const char* folder : defaultFolders) EXPECT_STREQ(folder, "C:\\");
  const auto& opened = win_testing::RegistryKeysOpened();
  ASSERT_EQ(opened.size(), 2u * kHostVersionCount);
  struct Case {
    int row, view;
    const char* host;
    const char* design;
  };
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
  selectedVersion = 9;
  std::strcpy(installFolder, defaultFolders[9]);
  installFolder[std::strlen(installFolder) - 1] = '\0';  // as the path field reads it
  InstallFiles();
  EXPECT_TRUE(copyOk) << resultLog;
  EXPECT_EQ(Read(folder / "mentalimages/shaders_autoload/mentalray/include/VerrandorMental.mi"),
            Read(VERRANDOR_SOURCE_DIR "/mentalray/VerrandorMental.mi"));
}

TEST_F(InstallTable, DefaultFoldersComeFromTheHostOrItsDesignEditionAndOnlyFromAStringThatFits) {
  std::string error;
  ASSERT_TRUE(win_testing::LoadRegistryHive(VERRANDOR_SOURCE_DIR "/tests/fixtures/registry/hosts.txt", error)) << error;
  FindDefaultFolders();
  EXPECT_STREQ(defaultFolders[3], "D:\\Design 2009\\");  // the design edition's key
  EXPECT_STREQ(defaultFolders[2], "C:\\");                // that key is in the 64-bit view only
  EXPECT_STREQ(defaultFolders[10], "C:\\Max 2013 x86\\");
  EXPECT_STREQ(defaultFolders[11], "C:\\Max 2013\\");
  EXPECT_STREQ(defaultFolders[9], "C:\\");    // a number is no folder
  EXPECT_STREQ(defaultFolders[7], "C:\\M2011");  // a string without its zero, which fits with one

  // Strings at the buffer's edge.
  const fs::path hive = folder / "long.txt";
  std::string unterminated = "Installdir=hex(1):";
  for (int i = 0; i < kFolderSize; ++i) unterminated += i ? ",41" : "41";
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
    return log.find("VerrandorVRay23001.dlo") < log.find("VerrandorVRaySP6.dlo") ? "23001 first" : "SP6 first";
  };
  EXPECT_STREQ(connectorOrder(Install(10, folder.string())), "23001 first");
  EXPECT_STREQ(connectorOrder(Install(11, folder.string())), "SP6 first");
  EXPECT_EQ(InstallTableRow(12).entries.size(), InstallTableRow(11).entries.size());
  for (size_t i = 0; i < InstallTableRow(12).entries.size(); ++i) {
    EXPECT_EQ(InstallTableRow(12).entries[i].path, InstallTableRow(11).entries[i].path);
    EXPECT_EQ(InstallTableRow(12).entries[i].resource, InstallTableRow(11).entries[i].resource);
  }
  EXPECT_EQ(InstallTableRow(11).entries[4].resource, "IDR_SP6_2013_64");
  EXPECT_EQ(InstallTableRow(2).entries[2].resource, "IDR_MRM");
}

TEST_F(InstallTable, AFailedWriteLeavesThePluginThatWasThere) {
  MakeAutoloadFolders(folder);
  std::ofstream(folder / "plugins" / "Verrandor.dlo") << "the plug-in before";
  win_testing::LimitDiskSpace(1000);
  const std::string log = Install(9, folder.string());
  EXPECT_NE(log.find("\\plugins\\Verrandor.dlo - fail"), std::string::npos) << log;
  EXPECT_EQ(Read(folder / "plugins" / "Verrandor.dlo"), "the plug-in before");
  EXPECT_FALSE(fs::exists(folder / "plugins" / "Verrandor.dlo.new"));
}

TEST_F(InstallTable, AResourceThatIsNotCarriedEndsItsEntryAndLeavesTheFileThatWasThere) {
  MakeAutoloadFolders(folder);
  std::ofstream(folder / "VerrandorVRaySP2.dlo") << "kept";
  const std::string log = Install(0, folder.string());  // no 2008 build is carried
  EXPECT_EQ(log.find(" - done"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n\\VerrandorVRaySP2.dlo - fail\r\n"), std::string::npos) << log;
  EXPECT_EQ(Read(folder / "VerrandorVRaySP2.dlo"), "kept");
  EXPECT_FALSE(fs::exists(folder / "plugins" / "Verrandor.dlo"));
}

TEST_F(InstallTable, ATargetLongerThanItsBufferFailsAndTheLogStaysWhole) {
  const std::string longFolder = folder.string() + "/" + std::string(kFolderSize - 2 - folder.string().size(), 'x');
  const std::string log = Install(9, longFolder);
  EXPECT_EQ(log.find(" - done"), std::string::npos);
  EXPECT_NE(log.find("\r\n\\VerrandorVRay23001.dlo - fail\r\n\r\nSetup can not copy some files."), std::string::npos);
  EXPECT_LT(log.size(), static_cast<size_t>(kResultLogSize));
}

}  // namespace
