/*
 * Checks which connector file is chosen for a renderer's class name, what the plug-in writes to
 * the host's log, which version word it reports, and what a failed connector load leaves behind.
 * The log tests all use the log of the core interface, so each one switches echo off and clears
 * the log before it writes and counts entries. The loading test also changes the host's root
 * folder and puts it back before it checks the texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handoff/connector_loading.h"
#include "host/interface.h"
#include "host/plugin_api.h"
#include "plugin/plugin_log.h"
#include "profile/host_profile.h"

// Declared at global scope on purpose of linkage: inside the unnamed namespace below, the same
// line would declare a different, internal function.
DLLEXPORT ULONG LibVersion();

namespace {

TEST(SelectVRayConnectorFile, FirstMatchInTableOrderDecides) {
  // A name may fit several rows of the table: "2.00.03 SP2" carries a service pack and a version,
  // and the service pack decides. Names that fit no row, such as 2.40.03 or 3.00.01, get the same
  // file as 2.30.01.
  const struct {
    const char* className;
    const char* file;
  } cases[] = {
      {"V-Ray Adv 1.50.SP2", "VerrandorVRaySP2.dlo"},
      {"V-Ray Adv 1.50.SP3", "VerrandorVRaySP3.dlo"},
      {"V-Ray Adv 1.5 SP4a", "VerrandorVRaySP4.dlo"},
      {"V-Ray Adv 1.50.SP5", "VerrandorVRaySP5.dlo"},
      {"V-Ray Adv 1.50.SP6", "VerrandorVRaySP6.dlo"},
      {"V-Ray Adv 2.00.03 SP2", "VerrandorVRaySP2.dlo"},  // the service packs come first
      {"V-Ray Adv 2.00.03", "VerrandorVRay20001.dlo"},
      {"V-Ray Adv 2.10.01", "VerrandorVRay21001.dlo"},
      {"V-Ray Adv 2.20.02", "VerrandorVRay22002.dlo"},
      {"V-Ray Adv 2.30.01", "VerrandorVRay23001.dlo"},
      {"V-Ray Adv 2.40.03", "VerrandorVRay23001.dlo"},
      {"V-Ray Adv 3.00.01", "VerrandorVRay23001.dlo"},
      {"V-Ray", "VerrandorVRay23001.dlo"},
      {"", "VerrandorVRay23001.dlo"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8String(verrandor::SelectVRayConnectorFile(HostString(c.className).c_str())), c.file) << c.className;
}

TEST(PluginLog, ErrorEntriesCarryTheCodeAndAreShownToTheUser) {
  LogSys* log = GetCOREInterface()->Log();
  log->SetEcho(false);
  log->Clear();
  verrandor::LogError(verrandor::kErrorOutOfMemory);
  verrandor::LogError(verrandor::kErrorNoCameraObject);
  // A debug message gets the prefix without a code and opens no dialogue, so the count at the end
  // is 2 for three entries.
  verrandor::LogMessage(SYSLOG_DEBUG, "Try to load %s%s", "/root/", "x.dlo");
  ASSERT_EQ(log->Entries().size(), 3u);
  EXPECT_EQ(log->Entries()[0].text, "[Verrandor Error: 0x0006] \nOut of Memoty.");
  EXPECT_EQ(log->Entries()[0].type, SYSLOG_ERROR);
  EXPECT_TRUE(log->Entries()[0].dialogue);
  EXPECT_EQ(log->Entries()[0].title, "Verrandor 1.2.0.12");
  EXPECT_EQ(log->Entries()[1].text, "[Verrandor Error: 0x0101] \nUnable to get camera object.");
  EXPECT_EQ(log->Entries()[2].text, "[Verrandor] Try to load /root/x.dlo");
  EXPECT_FALSE(log->Entries()[2].dialogue);
  EXPECT_EQ(log->DialoguesShown(), 2);
}

TEST(PluginLog, EntriesAreFormattedAtTheirFullLength) {
  LogSys* log = GetCOREInterface()->Log();
  log->SetEcho(false);
  log->Clear();
  // The folder is 3002 characters long, so formatting through a short fixed buffer would cut the
  // entry.
  const std::string folder = "/" + std::string(3000, 'f') + "/";
  verrandor::LogMessage(SYSLOG_DEBUG, "Try to load %s%s", folder.c_str(), "VerrandorVRay23001.dlo");
  ASSERT_EQ(log->Entries().size(), 1u);
  EXPECT_EQ(log->Entries()[0].text, "[Verrandor] Try to load " + folder + "VerrandorVRay23001.dlo");
}

TEST(LibVersion, AnswersThePluginVersionWordOfTheBuildsHostVersion) {
  const struct {
    int host;
    unsigned long word;
  } words[] = {{2009, 0x2AF81900}, {2010, 0x2EE02100}, {2011, 0x32C82300},
               {2012, 0x36B02600}, {2013, 0x3A982800}, {2014, 0x3A982800}};
  int matched = 0;
  for (const auto& w : words) {
    // Only the row of the host version this build was made for can be compared; the others are
    // passed over.
    if (w.host != host_profile::kHostVersion) continue;
    ++matched;
    EXPECT_EQ(LibVersion(), w.word) << "host " << w.host;
  }
  // Without this count, a host version absent from the table would let the test pass with nothing
  // compared.
  EXPECT_EQ(matched, 1) << "the build's host version " << host_profile::kHostVersion << " is in the table";
}

// Folder and file names beyond ASCII reach the log byte for byte, whatever the host's characters.
TEST(LoadConnector, NamesTheFolderAndTheFileIntactInTheLog) {
  Interface* core = GetCOREInterface();
  const std::string rootBefore = Utf8String(core->GetDir(APP_MAXROOT_DIR));
  const std::string folder = "/nicht-da/Wälder 松/";
  const std::string file = "Verrandor Fichte ÄÖÜ.dlo";
  core->SetDir(APP_MAXROOT_DIR, folder);
  LogSys* log = core->Log();
  log->SetEcho(false);
  log->Clear();
  verrandor::LoadConnector(HostString(file).c_str());
  // Restored straight after the load, so that later tests find the host's folder unchanged.
  core->SetDir(APP_MAXROOT_DIR, rootBefore);
  std::vector<std::string> texts;
  // Keeps only entries under the plug-in's own title, so that anything else written to the log
  // does not disturb the exact comparison of texts and order.
  for (const auto& entry : log->Entries())
    if (entry.title == "Verrandor 1.2.0.12") texts.push_back(entry.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"[Verrandor] Try to load " + folder + file,
                                             "[Verrandor] " + file + " failed to load."}));
}

}  // namespace
