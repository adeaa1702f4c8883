// The object plug-in file loaded by the host as a host would load it.
#include <gtest/gtest.h>

#include <tuple>

#include "host/notify.h"
#include "host/plugin_api.h"
#include "host/renderer_class.h"
#include "support/fresh_host.h"
#include "win/win_testing.h"

namespace {

// Loads the object plug-in into a fresh host and checks what it leaves there: log entries, window
// classes, notification codes and further loaded files. The fixture installs the plug-in file, and
// most tests load it, clear the log, register renderer classes and then broadcast a notification.
// The connector is chosen only at NOTIFY_SYSTEM_STARTUP, so renderers have to be registered before
// that broadcast. Log entries are picked out by this title, which must match the plug-in's version
// exactly.
constexpr const char* kTitle = "Verrandor 1.2.0.12";

class VerrandorLoaded : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
  }
  // Clears the log after loading, so the version entry written during initialisation does not show
  // up in the entries a test compares later.
  void LoadPlugin() {
    DllDir& dir = GetCOREInterface()->GetDllDir();
    ASSERT_TRUE(dir.LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("*.dlo")));
    GetCOREInterface()->Log()->Clear();
  }
  void RegisterRenderer(std::string name, Class_ID id) {
    // The class directory gets a raw address, so the descriptor is owned through a unique_ptr: it
    // stays at the same place when the vector grows.
    renderers.push_back(std::make_unique<HostRendererClassDesc>(HostString(name), id));
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(renderers.back().get());
  }
  // (type, text) of the entries with the plug-in's title.
  std::vector<std::pair<DWORD, std::string>> PluginEntries() {
    std::vector<std::pair<DWORD, std::string>> out;
    for (const auto& e : Log())
      if (e.title == kTitle) out.emplace_back(e.type, e.text);
    return out;
  }
  // The plug-in logs the connector's full path, so expected texts are built from the host's own
  // root folder setting rather than from a fixed path.
  std::string RootPrefix() { return Utf8String(GetCOREInterface()->GetDir(APP_MAXROOT_DIR)); }

  std::vector<std::unique_ptr<HostRendererClassDesc>> renderers;
};

TEST_F(VerrandorLoaded, InitialisesWithVersionEntryNotificationsAndWindowClasses) {
  // Other window classes may already be registered in this process, so the plug-in's four are
  // found by their offset from this count.
  const int classesBefore = win_testing::RegisteredClassCount();
  DllDir& dir = GetCOREInterface()->GetDllDir();
  ASSERT_TRUE(dir.LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("*.dlo")));
  ASSERT_EQ(dir.Count(), 1);
  EXPECT_TRUE(win_testing::ThreadLibraryCallsDisabled(dir[0].GetHandle()));
  // An ASSERT, because the loop below reads four entries from classesBefore onwards and needs them
  // to exist.
  ASSERT_EQ(win_testing::RegisteredClassCount(), classesBefore + 4);
  const char* expectedClasses[] = {"ObjectListBoxView", "PainterListBoxView", "ScatterListBoxView",
                                   "SurfaceListBoxView"};
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(win_testing::RegisteredClassName(classesBefore + i), expectedClasses[i]);

  EXPECT_EQ(PluginEntries(), (std::vector<std::pair<DWORD, std::string>>{
                                 {SYSLOG_INFO, "[Verrandor] Version 1.2.0.12"}}));
  EXPECT_FALSE(Log().back().dialogue);
  // The comparison is of whole vectors, so the order of registration is checked as well as the set
  // of codes.
  EXPECT_EQ(host_testing::RegisteredNotificationCodes(),
            (std::vector<int>{NOTIFY_SYSTEM_STARTUP, NOTIFY_PRE_RENDER, NOTIFY_POST_RENDER,
                              NOTIFY_POST_RENDERFRAME}));
  EXPECT_EQ(dir[0].Version(), Get3DSMAXVersion());
}

TEST_F(VerrandorLoaded, ClassDescriptorsByIndex) {
  // Loads the file directly instead of through DllDir, so the exports can be called by hand; the
  // FreeLibrary at the end balances this call.
  HMODULE module = LoadLibrary((root / "plugins" / "Verrandor.dlo").c_str());
  ASSERT_NE(module, nullptr);
  auto number = reinterpret_cast<LibNumberClassesProc>(GetProcAddress(module, "LibNumberClasses"));
  auto classDesc = reinterpret_cast<LibClassDescProc>(GetProcAddress(module, "LibClassDesc"));
  ASSERT_TRUE(number && classDesc);
  EXPECT_EQ(number(), 6);
  // Valid indices run from 0 to 5, so -1 and 6 test both sides of the range.
  EXPECT_EQ(classDesc(-1), nullptr);
  EXPECT_EQ(classDesc(6), nullptr);
  // Two calls with one index must give the same pointer: a descriptor is kept, not made anew for
  // each call.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(classDesc(i), classDesc(i)) << "index " << i;
  FreeLibrary(module);
}

TEST_F(VerrandorLoaded, ShutdownWritesItsEntryAndLeavesNotificationsRegistered) {
  LoadPlugin();
  DllDir& dir = GetCOREInterface()->GetDllDir();
  // Called by hand while the file stays loaded, so the log and the registered notifications can be
  // read straight afterwards.
  auto shutdown = reinterpret_cast<LibShutdownProc>(GetProcAddress(dir[0].GetHandle(), "LibShutdown"));
  ASSERT_NE(shutdown, nullptr);
  EXPECT_TRUE(shutdown());
  EXPECT_EQ(PluginEntries(), (std::vector<std::pair<DWORD, std::string>>{
                                 {SYSLOG_INFO, "[Verrandor] LibShutdown"}}));
  EXPECT_EQ(host_testing::RegisteredNotificationCodes().size(), 4u);
}

TEST_F(VerrandorLoaded, NoRendererLoadsNothing) {
  LoadPlugin();
  BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
  // With no renderer class registered not even a "Try to load" entry is written, and the count
  // stays at the object plug-in alone.
  EXPECT_TRUE(PluginEntries().empty());
  EXPECT_EQ(GetCOREInterface()->GetDllDir().Count(), 1);
}

// Load accounting: a connector that loads, one whose LibInitialize refuses, one missing.
TEST_F(VerrandorLoaded, ConnectorOutcomesAreLogged) {
  // Each row gives the renderer's class name, the file to install (null for none), the connector
  // name expected, and the type and text of the outcome. The connector name is not always the
  // digits of the version: "V-Ray Adv 2.00.02" leads to VerrandorVRay20001.dlo.
  const std::tuple<const char*, const char*, std::string, DWORD, const char*> cases[] = {
      {"V-Ray Adv 1.50.SP4", TEST_PLUGIN_LOADS, "VerrandorVRaySP4.dlo", SYSLOG_INFO,
       "[Verrandor] VerrandorVRaySP4.dlo is loaded."},
      {"V-Ray Adv 2.00.02", TEST_PLUGIN_REFUSES, "VerrandorVRay20001.dlo", SYSLOG_WARN,
       "[Verrandor] VerrandorVRay20001.dlo failed to load."},
      {"V-Ray Adv 2.10.01", nullptr, "VerrandorVRay21001.dlo", SYSLOG_WARN,
       "[Verrandor] VerrandorVRay21001.dlo failed to load."},
  };
  for (const auto& [className, builtFile, connector, type, outcome] : cases) {
    SCOPED_TRACE(className);
    host_testing::ResetHost();
    GetCOREInterface()->SetDir(APP_MAXROOT_DIR, root.string());
    // Emptying the folder removes the connector of the row before, so the last row really finds no
    // file to load.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "plugins");
    Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
    if (builtFile) Install(builtFile, connector);
    LoadPlugin();
    RegisterRenderer(className, kVRayRendererClassID);
    BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
    // The attempt is logged before its outcome, whether the file loads, refuses or is missing.
    EXPECT_EQ(PluginEntries(), (std::vector<std::pair<DWORD, std::string>>{
                                   {SYSLOG_DEBUG, "[Verrandor] Try to load " + RootPrefix() + connector},
                                   {type, outcome}}));
    // A refused connector does not stay in the directory: the count is 2 only for the row that
    // loads.
    EXPECT_EQ(GetCOREInterface()->GetDllDir().Count(), type == SYSLOG_INFO ? 2 : 1);
  }
}

TEST_F(VerrandorLoaded, BothRenderersLoadTwoConnectorsVRayFirst) {
  Install(TEST_PLUGIN_LOADS, "VerrandorVRay22002.dlo");
  Install(TEST_PLUGIN_LOADS, "VerrandorMental.dlo");
  LoadPlugin();
  // mental ray is registered first on purpose: the V-Ray connector must still come first in the
  // log, so the order does not follow registration.
  RegisterRenderer("mental ray Renderer", kMentalRayRendererClassID);
  RegisterRenderer("V-Ray Adv 2.20.02", kVRayRendererClassID);
  BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
  EXPECT_EQ(PluginEntries(), (std::vector<std::pair<DWORD, std::string>>{
                                 {SYSLOG_DEBUG, "[Verrandor] Try to load " + RootPrefix() + "VerrandorVRay22002.dlo"},
                                 {SYSLOG_INFO, "[Verrandor] VerrandorVRay22002.dlo is loaded."},
                                 {SYSLOG_DEBUG, "[Verrandor] Try to load " + RootPrefix() + "VerrandorMental.dlo"},
                                 {SYSLOG_INFO, "[Verrandor] VerrandorMental.dlo is loaded."}}));
  EXPECT_EQ(GetCOREInterface()->GetDllDir().Count(), 3);
}

TEST_F(VerrandorLoaded, RenderNotificationsMarkTheRender) {
  LoadPlugin();
  // Sent in the order of a one-frame render, with the frame's end before the render's end; each
  // broadcast gives exactly one debug entry.
  BroadcastNotification(NOTIFY_PRE_RENDER);
  BroadcastNotification(NOTIFY_POST_RENDERFRAME);
  BroadcastNotification(NOTIFY_POST_RENDER);
  EXPECT_EQ(PluginEntries(), (std::vector<std::pair<DWORD, std::string>>{
                                 {SYSLOG_DEBUG, "[Verrandor] Render Begin"},
                                 {SYSLOG_DEBUG, "[Verrandor] Render Frame End"},
                                 {SYSLOG_DEBUG, "[Verrandor] Render End"}}));
}

}  // namespace
