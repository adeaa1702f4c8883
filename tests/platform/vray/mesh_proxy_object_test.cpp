// The renderer's mesh proxy object: the box of the mesh file it names, read through the host's
// strings, which are wide in the builds for the newer hosts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/host_testing.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mstr.h"
#include "vray/mesh_file.h"
#include "vray/mesh_proxy_object.h"
#include "vray_test_support.h"

namespace {

namespace fs = std::filesystem;

// Each test starts from a reset host and its own empty folder. The fixture keeps every proxy that
// ProxyOf makes, because nothing else in the tests deletes them.
class MeshProxyObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_testing::ResetHost();
    GetCOREInterface()->Log()->SetEcho(false);
    // The process id and the test's name keep test processes that run at the same time out of each
    // other's folders.
    folder = fs::temp_directory_path() / ("vray-mesh-proxy-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override {
    // The proxies go first, while the host they were created in still has its state; only then is
    // the host reset.
    for (Object* proxy : proxies) proxy->DeleteThis();
    host_testing::ResetHost();
    fs::remove_all(folder);
  }
  // A proxy of the file `name` (UTF-8) at scale 2.
  Object* ProxyOf(const std::string& name) {
    auto* proxy = static_cast<Object*>(GetMeshProxyClassDesc()->Create(FALSE));
    proxy->GetParamBlock(0)->SetValue(kMeshProxyFileName, 0, HostString(name).c_str());
    proxy->GetParamBlock(0)->SetValue(kMeshProxyScale, 0, 2.0f);
    proxies.push_back(proxy);
    return proxy;
  }
  fs::path folder;
  std::vector<Object*> proxies;
};

TEST_F(MeshProxyObjectTest, AFileNamedBeyondAsciiGivesItsBoxOrAnErrorNamingIt) {
  const std::string name = (folder / "roche-\u00E9t\u00E9-\u5CA9.vrmesh").string();
  auto voxel = vray_test::VoxelOf(vray_test::BoxMesh(2));
  std::string error;
  ASSERT_TRUE(VUtils::WriteMeshFile(name, {{voxel.get()}}, error)) << error;
  Box3 box;
  ProxyOf(name)->GetDeformBBox(0, box);
  // BoxMesh(2) reaches from -1 to 1 across and from 0 to 2 up, so the proxy's scale of 2 gives -2
  // to 2 and 0 to 4.
  EXPECT_EQ(box.Min(), Point3(-2, -2, 0));
  EXPECT_EQ(box.Max(), Point3(2, 2, 4));
  EXPECT_TRUE(GetCOREInterface()->Log()->Entries().empty());

  const std::string missing = (folder / "\u00C9boulis.vrmesh").string();
  // The box still holds the first proxy's extent here, so an empty result shows that a failed read
  // clears it rather than leaving it alone.
  ProxyOf(missing)->GetDeformBBox(0, box);
  EXPECT_TRUE(box.IsEmpty());
  const auto& log = GetCOREInterface()->Log()->Entries();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "VRayProxy: cannot read mesh file \"" + missing + "\": not found");
}

}  // namespace
