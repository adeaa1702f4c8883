// The V-Ray connector file loaded by the object plug-in as the host loads it: its exports and
// the binding of the scatter proxy interface.
#include <gtest/gtest.h>

#include "connector_exports.h"
#include "host/notify.h"
#include "host/iparamb2.h"
#include "host/plugin_api.h"
#include "host/renderer_class.h"
#include "support/fresh_host.h"
#include "win/win_testing.h"

namespace {

// Puts an object plug-in and the V-Ray connector into a root folder and loads them through the
// host's DllDir to see when the connector is accepted. The tests judge by the loader's answer, by
// the count of loaded files or by the exported class. The last test loads only the object plug-in
// itself and leaves the connector to it, which happens on the NOTIFY_SYSTEM_STARTUP broadcast.
class LumivaneLoading : public FreshHost {
 protected:
  // Loads a file as the object plug-in, then the connector from the root folder.
  bool LoadConnectorBeside(const char* builtPlugin, const char* pluginName) {
    Install(builtPlugin, pluginName, "plugins");
    Install(VRAY_CONNECTOR_FILE, "Lumivane.dlo");
    DllDir& dir = GetCOREInterface()->GetDllDir();
    dir.LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), HostString(pluginName).c_str());
    // Counted after the object plug-in's load, so a rise of exactly one can only come from the
    // connector; a refused connector leaves the count unchanged.
    const int before = dir.Count();
    dir.LoadDllsFromDir(HostString(root.string()).c_str(), _M("Lumivane.dlo"));
    return dir.Count() == before + 1;
  }
};

TEST_F(LumivaneLoading, BindsTheObjectPluginByNameInAnyLetterCase) {
  EXPECT_TRUE(LoadConnectorBeside(PROXY_EXPORTS_ALL_FILE, "VERRANDOR.DLO"));
}

TEST_F(LumivaneLoading, RefusesWithoutTheObjectPluginOrOneOfItsExports) {
  EXPECT_FALSE(LoadConnectorBeside(PROXY_EXPORTS_SIX_FILE, "Verrandor.dlo"));  // no deleteObjectMeshSample
}

TEST_F(LumivaneLoading, AFileNameWithAnythingAppendedIsNotTheObjectPlugin) {
  EXPECT_FALSE(LoadConnectorBeside(PROXY_EXPORTS_ALL_FILE, "Verrandor.dlo2"));
}

TEST_F(LumivaneLoading, RefusesWhenNoObjectPluginIsLoaded) {
  Install(VRAY_CONNECTOR_FILE, "Lumivane.dlo");
  EXPECT_FALSE(GetCOREInterface()->GetDllDir().LoadDllsFromDir(HostString(root.string()).c_str(), _M("Lumivane.dlo")));
}

TEST_F(LumivaneLoading, ExportsOneHiddenClass) {
  Install(VRAY_CONNECTOR_FILE, "Lumivane.dlo");
  ExpectConnectorExports(root / "Lumivane.dlo", Class_ID(0x23e15c7d, 0x1bd561f9), "Lumivane", "VerrandorVRay");
}

TEST_F(LumivaneLoading, TheObjectPluginLoadsTheConnectorThatTheRendererNamePicks) {
  Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
  Install(VRAY_CONNECTOR_FILE, VRAY_CONNECTOR_NAME);
  DllDir& dir = GetCOREInterface()->GetDllDir();
  ASSERT_TRUE(dir.LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("*.dlo")));
  // The renderer's descriptor has to be in the class directory before the start-up broadcast,
  // because its name decides which connector file is loaded.
  HostRendererClassDesc vray(_M("V-Ray Adv 2.30.01"), kVRayRendererClassID);
  dir.ClassDir().AddClass(&vray);
  BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
  EXPECT_EQ(dir.Count(), 2);
  EXPECT_NE(dir.ClassDir().FindClass(GEOMOBJECT_CLASS_ID, Class_ID(0x23e15c7d, 0x1bd561f9)), nullptr);
  // The class directory was given the address of a local descriptor, so the host is reset while
  // that descriptor still exists.
  host_testing::ResetHost();
}

}  // namespace
