/*
 * Exercises the host's plugin directory and the services around it. Test plugins are installed
 * under a fresh root folder, loaded through DllDir by folder and name pattern, and then looked up
 * in its class directory by superclass and class id. Separate tests cover notifications, the log
 * and the interfaces a class offers. The class directory and the notification list are shared host
 * state, so tests that put local objects into them take them out again before returning.
 */
#include "host/dll_dir.h"

#include "host/imtl_render_compatibility.h"
#include "host/notify.h"
#include "host/plugin_api.h"
#include "host/renderer_class.h"
#include "support/fresh_host.h"

namespace {

// Adds nothing to FreshHost; it gives these tests their own suite name.
class DllDirTest : public FreshHost {};

TEST_F(DllDirTest, KeepsAPluginThatInitialisesAndRegistersItsClasses) {
  Install(TEST_PLUGIN_LOADS, "good.dlo", "plugins");
  DllDir& dir = GetCOREInterface()->GetDllDir();
  // The host may have classes of its own registered already, so the count is taken before loading
  // and the check at the end is relative to it.
  const int hostClasses = dir.ClassDir().Count();
  EXPECT_TRUE(dir.LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("*.dlo")));
  ASSERT_EQ(dir.Count(), 1);
  EXPECT_STREQ(dir[0].GetFileName(), _M("good.dlo"));
  EXPECT_NE(dir[0].GetHandle(), nullptr);
  EXPECT_EQ(dir[0].Version(), Get3DSMAXVersion());
  // One class; the null descriptor of index 1 is skipped.
  ClassDesc* desc = dir.ClassDir().FindClass(UTILITY_CLASS_ID, Class_ID(0x1234, 0x5678));
  ASSERT_NE(desc, nullptr);
  EXPECT_STREQ(desc->ClassName(), _M("TestPluginClass"));
  EXPECT_EQ(dir.ClassDir().Count(), hostClasses + 1);
}

TEST_F(DllDirTest, DropsRefusingMissingAndForeignFiles) {
  Install(TEST_PLUGIN_REFUSES, "refuses.dlo", "plugins");
  // A library that can be opened but lacks the functions a plugin must export.
  Install(TEST_PLUGIN_NO_ENTRY_POINTS, "foreign.dlo", "plugins");
  DllDir& dir = GetCOREInterface()->GetDllDir();
  const auto plugins = (root / "plugins").string();
  EXPECT_FALSE(dir.LoadDllsFromDir(HostString(plugins).c_str(), _M("refuses.dlo")));
  EXPECT_FALSE(dir.LoadDllsFromDir(HostString(plugins).c_str(), _M("foreign.dlo")));
  EXPECT_FALSE(dir.LoadDllsFromDir(HostString(plugins).c_str(), _M("missing.dlo")));
  EXPECT_FALSE(dir.LoadDllsFromDir(HostString((root / "nowhere").string()).c_str(), _M("*.dlo")));
  // No failed load may leave an entry behind, neither a file here nor a class in the check below.
  EXPECT_EQ(dir.Count(), 0);
  EXPECT_EQ(dir.ClassDir().FindClass(UTILITY_CLASS_ID, Class_ID(0x1234, 0x5678)), nullptr);
  // Four calls fail but three entries appear: a pattern that matches no file in an existing
  // folder, missing.dlo here, is not reported.
  EXPECT_EQ(Log().size(), 3u) << "the loader reports the refused, foreign and missing folder";
}

TEST_F(DllDirTest, LoadsAFileOnlyOnce) {
  Install(TEST_PLUGIN_LOADS, "good.dlo");
  DllDir& dir = GetCOREInterface()->GetDllDir();
  dir.LoadDllsFromDir(HostString(root.string()).c_str(), _M("good.dlo"));
  // The same file a second time must not add a second entry, which would also list its classes
  // twice.
  dir.LoadDllsFromDir(HostString(root.string()).c_str(), _M("good.dlo"));
  EXPECT_EQ(dir.Count(), 1);
}

TEST_F(DllDirTest, FindsHostRegisteredClasses) {
  HostRendererClassDesc renderer(_M("V-Ray Adv 2.20.02"), kVRayRendererClassID);
  ClassDirectory& classes = GetCOREInterface()->GetDllDir().ClassDir();
  classes.AddClass(&renderer);
  EXPECT_EQ(classes.FindClass(RENDERER_CLASS_ID, kVRayRendererClassID), &renderer);
  // Both ids must match: a known superclass with another class id finds nothing, nor does the
  // right class id under another superclass.
  EXPECT_EQ(classes.FindClass(RENDERER_CLASS_ID, kMentalRayRendererClassID), nullptr);
  EXPECT_EQ(classes.FindClass(UTILITY_CLASS_ID, kVRayRendererClassID), nullptr);
  // The directory holds the address of a local descriptor, as the lookup above shows, so it has to
  // be removed before the descriptor goes out of scope.
  classes.RemoveClass(&renderer);
}

TEST(Notifications, BroadcastReachesRegistrationsOfTheCodeInOrder) {
  host_testing::ClearNotifications();
  // Static because the callback is passed as a plain function pointer, so the lambda may not
  // capture anything. It keeps its contents between repeated runs, hence the clear.
  static std::vector<int> calls;
  calls.clear();
  auto first = [](void* param, NotifyInfo* info) {
    // Folds the registration and the code into one number: parameter 1 gives 100 + code and
    // parameter 2 gives 200 + code, so one comparison checks who was called, with what and in
    // which order.
    calls.push_back(*static_cast<int*>(param) * 100 + info->intcode);
  };
  int one = 1, two = 2;
  RegisterNotification(first, &one, NOTIFY_PRE_RENDER);
  RegisterNotification(first, &two, NOTIFY_PRE_RENDER);
  // Registered for another code, so the broadcast below must pass it by.
  RegisterNotification(first, &two, NOTIFY_POST_RENDER);
  BroadcastNotification(NOTIFY_PRE_RENDER);
  EXPECT_EQ(calls, (std::vector<int>{100 + NOTIFY_PRE_RENDER, 200 + NOTIFY_PRE_RENDER}));
  // The same function is registered twice for this code, so the parameter has to take part in the
  // match; the registration with two stays.
  EXPECT_EQ(UnRegisterNotification(first, &one, NOTIFY_PRE_RENDER), 1);
  EXPECT_EQ(NotificationCount(NOTIFY_PRE_RENDER), 1);
  // The remaining registrations point at the local two and must not outlive it.
  host_testing::ClearNotifications();
}

TEST(LogSys, RecordsFormattedEntriesAndCountsDialogues) {
  LogSys log;
  log.SetEcho(false);
  // The width of six includes the 0x prefix, so 6 is written as 0x0006.
  log.LogEntry(SYSLOG_ERROR, TRUE, _M("Title"), _M("code %#06x: %s"), 6, _M("text"));
  log.LogEntry(SYSLOG_INFO, FALSE, _M("Title"), _M("plain"));
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].text, "code 0x0006: text");
  EXPECT_EQ(log.Entries()[0].type, SYSLOG_ERROR);
  EXPECT_TRUE(log.Entries()[0].dialogue);
  // Both entries are recorded, but just the first asked for a dialogue.
  EXPECT_EQ(log.DialoguesShown(), 1);
}

}  // namespace

namespace {

TEST_F(DllDirTest, AClassEntryNamesTheFileOfItsClass) {
  Install(TEST_PLUGIN_LOADS, "good.dlo");
  HostRendererClassDesc renderer(_M("V-Ray Adv 2.20.02"), kVRayRendererClassID);
  DllDir& dir = GetCOREInterface()->GetDllDir();
  dir.ClassDir().AddClass(&renderer);
  dir.LoadDllsFromDir(HostString(root.string()).c_str(), _M("good.dlo"));
  ClassEntry* plugin = dir.ClassDir().FindClassEntry(UTILITY_CLASS_ID, Class_ID(0x1234, 0x5678));
  ASSERT_NE(plugin, nullptr);
  // The number is the file's index in the DllDir, 0 for the first one loaded, although a host
  // class was added before it.
  EXPECT_EQ(plugin->DllNumber(), 0);
  EXPECT_EQ(plugin->CD(), dir.ClassDir().FindClass(UTILITY_CLASS_ID, Class_ID(0x1234, 0x5678)));
  ClassEntry* host = dir.ClassDir().FindClassEntry(RENDERER_CLASS_ID, kVRayRendererClassID);
  ASSERT_NE(host, nullptr);
  // -1 marks a class that came from the host and not from a loaded file.
  EXPECT_EQ(host->DllNumber(), -1);
  EXPECT_EQ(dir.ClassDir().FindClassEntry(RENDERER_CLASS_ID, Class_ID(1, 2)), nullptr);
  dir.ClassDir().RemoveClass(&renderer);
}

// A map class that offers the compatibility interface and takes renderers by a list.
class ListedRenderers : public IMtlRender_Compatibility_MtlBase {
 public:
  bool IsCompatibleWithRenderer(ClassDesc& renderer) override { return renderer.ClassID() == kVRayRendererClassID; }
};

// The least a class descriptor needs here. Create returns null because the tests ask about the
// class and never make an instance.
class MapClass : public ClassDesc2 {
 public:
  void* Create(BOOL) override { return nullptr; }
  const MCHAR* ClassName() override { return _M("Map"); }
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(7, 7); }
};

TEST(ClassInterfaces, AClassOffersTheInterfacesItRegistered) {
  MapClass plain, listing;
  ListedRenderers listed;
  // Init attaches the interface to this one descriptor; plain, of the same C++ class, stays
  // without it.
  listed.Init(listing);
  EXPECT_EQ(listing.GetInterface(IMTLRENDER_COMPATIBILITY_MTLBASE_INTERFACEID), &listed);
  EXPECT_STREQ(listing.GetInterfaceInternalName(IMTLRENDER_COMPATIBILITY_MTLBASE_INTERFACEID),
               _M("IMtlRender_Compability_MtlBase"));
  EXPECT_EQ(listing.GetInterface(IMTLRENDER_COMPATIBILITY_RENDERER_INTERFACEID), nullptr);
  EXPECT_EQ(plain.GetInterface(IMTLRENDER_COMPATIBILITY_MTLBASE_INTERFACEID), nullptr);

  HostRendererClassDesc vray(_M("V-Ray"), kVRayRendererClassID), scanline(_M("Scanline"), kScanlineRendererClassID);
  EXPECT_TRUE(IsMtlBaseCompatibleWithRenderer(listing, vray));
  EXPECT_FALSE(IsMtlBaseCompatibleWithRenderer(listing, scanline));
  // Without the interface a class cannot state a limit, so it counts as compatible.
  EXPECT_TRUE(IsMtlBaseCompatibleWithRenderer(plain, scanline)) << "a class without the interface";
}

}  // namespace
