// The mental ray connector file VerrandorMental.dlo as the host and the object plug-in load it:
// its exports, the check of the object plug-in's exports, and the load at host start-up.
#include <gtest/gtest.h>

#include "connector_exports.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// Checks that the mental ray connector loads only when the object plug-in beside it offers its
// full set of exports, that it exports its one class, and that a real run of the host program
// loads it at start-up. The first two tests work inside this process, while the last starts the
// host program and reads its log text.
class NoctivaneLoading : public FreshHost {};

TEST_F(NoctivaneLoading, LoadsOnlyBesideAnObjectPluginWithAllSevenExports) {
  struct Case {
    const char* what;
    const char* objectPlugin;  // null: none loaded
    bool loads;
  } cases[] = {
      {"all seven exports", PROXY_EXPORTS_ALL_FILE, true},
      {"no deleteObjectMeshSample", PROXY_EXPORTS_SIX_FILE, false},
      {"no object plug-in", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset an object plug-in from an earlier row would still be loaded when the last
    // row expects none.
    host_testing::ResetHost();
    DllDir& dir = GetCOREInterface()->GetDllDir();
    if (c.objectPlugin) {
      Install(c.objectPlugin, "Verrandor.dlo", "plugins");
      ASSERT_TRUE(dir.LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("Verrandor.dlo")));
    }
    Install(MENTALRAY_CONNECTOR_FILE, "VerrandorMental.dlo");
    // Taken after the object plug-in's load, so the comparison below counts the connector alone.
    const int before = dir.Count();
    dir.LoadDllsFromDir(HostString(root.string()).c_str(), _M("VerrandorMental.dlo"));
    EXPECT_EQ(dir.Count(), before + (c.loads ? 1 : 0));
  }
}

TEST_F(NoctivaneLoading, ExportsOneHiddenClassAndItsStrings) {
  Install(MENTALRAY_CONNECTOR_FILE, "VerrandorMental.dlo");
  ExpectConnectorExports(root / "VerrandorMental.dlo", Class_ID(0x124e2e09, 0x094e4951), "Noctivane", "Noctivane");
}

TEST_F(NoctivaneLoading, TheHostProgramUnderMentalRayLoadsTheConnectorAtStartUp) {
  const ProgramRun run = RunHostMerged(
      "--mentalray --scene '" + std::string(VERRANDOR_SOURCE_DIR) + "/examples/scatter_on_plane.json' --instances 0",
      root);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("[Verrandor] VerrandorMental.dlo is loaded."), std::string::npos) << run.out;
  // The success entry alone would not rule out a second connector that was tried and refused, so
  // the failure text must be absent too.
  EXPECT_EQ(run.out.find("failed to load"), std::string::npos) << run.out;
}

}  // namespace
