// The connector's entry points that differ between the builds for the host versions: the
// version word, and the binding of the object plug-in's seven exports, found by its file name
// in the host's DLL directory as the build compares file names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host_testing.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "profile/host_profile.h"
#include "proxy/scatter_proxy_binding.h"
#include "win/windows.h"

DLLEXPORT ULONG LibVersion();

namespace {

TEST(ConnectorEntry, LibVersionAnswersThePluginVersionWordOfTheHostBuiltFor) {
  const struct {
    int host;
    ULONG word;
  } words[] = {{2009, 0x2AF81900}, {2010, 0x2EE02100}, {2011, 0x32C82300},
               {2012, 0x36B02600}, {2013, 0x3A982800}, {2014, 0x3A982800}};
  bool known = false;
  for (const auto& w : words)
    if (w.host == host_profile::kHostVersion) {
      known = true;
      EXPECT_EQ(LibVersion(), w.word) << std::hex << LibVersion();
    }
  EXPECT_TRUE(known) << "no version word for host " << host_profile::kHostVersion;
}

// One entry of the host's DLL directory: the file's name as loaded, and the plug-in file behind
// it (one with all seven exports, one without deleteObjectMeshSample, or none).
enum class Exports { kAll, kSix, kNone };
struct Entry {
  const char* name;  // UTF-8
  Exports exports;
};

class ConnectorBinding : public ::testing::Test {
 protected:
  void SetUp() override { host_testing::ResetHost(); }
  void TearDown() override { host_testing::ResetHost(); }  // unloads the files of the entries

  // Fills the DLL directory as the host would have loaded the files, and binds.
  bool BindWith(const std::vector<Entry>& entries) {
    DllDir& dir = GetCOREInterface()->GetDllDir();
    for (const Entry& e : entries) {
      HMODULE module = e.exports == Exports::kAll   ? LoadLibrary(PROXY_EXPORTS_ALL_FILE)
                       : e.exports == Exports::kSix ? LoadLibrary(PROXY_EXPORTS_SIX_FILE)
                                                    : nullptr;
      if (e.exports != Exports::kNone && module == nullptr) ADD_FAILURE() << "cannot load the file of " << e.name;
      modules.push_back(module);
      dir.dllTable.push_back(std::make_unique<DllDesc>(module, HostString(e.name), MSTR(), MSTR(), 0));
    }
    return BindScatterProxyExports(binding);
  }

  ScatterProxyBinding binding;
  std::vector<HMODULE> modules;
};

// The object plug-in's name in another letter case is the object plug-in in every build; a name
// with anything appended, or with a letter that is not an ASCII one, is not. "ů" (U+016F) ends
// in the byte of "o": a comparison that narrowed wide characters by cutting them would take
// "Verrandor.dlů" for the object plug-in.
TEST_F(ConnectorBinding, FindsTheObjectPluginByItsNameInAnyLetterCase) {
  const struct {
    const char* name;
    bool binds;
  } cases[] = {
      {"Verrandor.dlo", true},       {"VERRANDOR.DLO", true},        {"verrandor.dlo", true},
      {"vErRaNdOr.DlO", true},       {"Verrandor.dlo.bak", false},   {"Verrandor.dl", false},
      {"Verrandor.dl\u016F", false}, {"Verrand\u00F6r.dlo", false},  {"VERRAND\u00D6R.DLO", false},
  };
  for (const auto& c : cases) {
    host_testing::ResetHost();
    binding = ScatterProxyBinding();
    EXPECT_EQ(BindWith({{c.name, Exports::kAll}}), c.binds) << c.name;
    EXPECT_EQ(binding.calculateScatterProxy != nullptr, c.binds) << c.name;
  }
}

TEST_F(ConnectorBinding, BindsTheSevenFunctionsOfTheFirstFileOfThatName) {
  ASSERT_TRUE(BindWith({{"Other.dlo", Exports::kNone}, {"VERRANDOR.DLO", Exports::kAll}, {"Verrandor.dlo", Exports::kSix}}));
  HMODULE module = modules[1];
  EXPECT_EQ(reinterpret_cast<FARPROC>(binding.calculateScatterProxy), GetProcAddress(module, "calculateScatterProxy"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(binding.freeScatterProxy), GetProcAddress(module, "freeScatterProxy"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(binding.getScatterProxyCount), GetProcAddress(module, "getScatterProxyCount"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(binding.getScatterProxy), GetProcAddress(module, "getScatterProxy"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(binding.getObjectMeshSample), GetProcAddress(module, "getObjectMeshSample"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(binding.addObjectMeshSample), GetProcAddress(module, "addObjectMeshSample"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(binding.deleteObjectMeshSample), GetProcAddress(module, "deleteObjectMeshSample"));
}

TEST_F(ConnectorBinding, TheFirstFileOfThatNameEndsTheSearchEvenWhenAnExportIsMissing) {
  EXPECT_FALSE(BindWith({{"verrandor.dlo", Exports::kSix}, {"Verrandor.dlo", Exports::kAll}}));
}

TEST_F(ConnectorBinding, NothingBindsWithoutTheObjectPlugin) {
  EXPECT_FALSE(BindWith({}));
  EXPECT_FALSE(BindWith({{"Lumivane.dlo", Exports::kAll}, {"Verrandor.dle", Exports::kAll}}));
}

// File names compare in the build's characters: only the wide comparison knows the case of
// letters beyond ASCII; the 8-bit ones, plain or multibyte-aware, fold ASCII letters alone.
TEST(FileNameComparison, OnlyTheWideBuildsFoldLettersBeyondAscii) {
  const struct {
    const char* a;
    const char* b;
    bool sameWhenWide, sameWhen8Bit;
  } cases[] = {
      {"Verrandor.dlo", "VERRANDOR.DLO", true, true},
      {"Verrand\u00F6r.dlo", "VERRAND\u00D6R.DLO", true, false},
      {"\u00C9t\u00E9.dlo", "\u00E9T\u00C9.DLO", true, false},
      {"Verrandor.dl\u016F", "Verrandor.dlo", false, false},
      {"Verrandor.dlo", "Verrandor.dlo.bak", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host_profile::SameFileName(HostString(c.a).c_str(), HostString(c.b).c_str()),
              host_profile::kWideStrings ? c.sameWhenWide : c.sameWhen8Bit)
        << c.a << " / " << c.b;
}

}  // namespace
