// The host program's binary proxy files: --write-mesh-proxy with a ".mib" file writes a node's
// mesh in metres, which an mrProxy object (registered with --mentalray) names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mr/binary_proxy.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// Runs the host program as separate processes that share only the files in the test's root folder.
// One run writes the mesh of Crate to a proxy file, the test reads that back, and later runs load
// this scene, where Rock names the file as crate.mib. The camera View serves as a node without a
// mesh. SetUp must have written the scene before any command line names it.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Crate", "object": {"type": "box", "length": 3, "width": 3, "height": 3}},
  {"name": "Rock", "object": {"class": "mrProxy", "params": {"fileName": "crate.mib", "scale": 2.0}}},
  {"name": "View", "position": [0, -70, 60], "object": {"type": "camera", "fov": 60}}
]})";

class HostBinaryProxy : public FreshHost {
 protected:
  void SetUp() override {
    // The base class goes first because the scene path is built from root.
    FreshHost::SetUp();
    scene = (root / "scene.json").string();
    std::ofstream(scene) << kScene;
  }
  // Options are appended directly to this text, so it ends with a space.
  std::string MentalRay() { return "--mentalray --scene '" + scene + "' "; }
  std::string scene;
};

TEST_F(HostBinaryProxy, WritesANodesMeshInMetresForTheProxyToName) {
  // The extension in any letter case.
  ProgramRun made = RunHost(MentalRay() + "--write-mesh-proxy Crate '" + (root / "crate.MIB").string() + "'", root);
  EXPECT_EQ(made.status, 0) << made.err;
  mr::BinaryProxyMesh mesh;
  std::string error;
  ASSERT_TRUE(mr::ReadBinaryProxy((root / "crate.MIB").string(), mesh, error)) << error;
  EXPECT_EQ(mesh.vertices.size(), 8u);
  // The list is flat, with three entries to a triangle: 6 faces of 2 triangles give 12 * 3 = 36.
  EXPECT_EQ(mesh.triangles.size(), 36u);
  // The box stands on z = 0, so its greatest z is its height: 3 * 0.0254 = 0.0762.
  float top = 0.0f;
  for (const miVector& p : mesh.vertices) top = std::max(top, p.z);
  EXPECT_FLOAT_EQ(top, 3.0f * 0.0254f) << "three inches, in metres";

  // The scene names the file in lower case, and where file names are case-sensitive crate.MIB
  // would not be found under that name.
  std::filesystem::rename(root / "crate.MIB", root / "crate.mib");
  ProgramRun after = RunHost(MentalRay(), root);
  EXPECT_EQ(after.status, 0) << after.out << after.err;

  ProgramRun without = RunHost("--scene '" + scene + "'", root);
  EXPECT_EQ(without.status, 2);
  EXPECT_NE(without.out.find("no class is named \"mrProxy\""), std::string::npos) << without.out;

  // A scene file with the proxy needs the renderer's classes, and says so.
  const std::string saved = (root / "proxy.vrs").string();
  ProgramRun save = RunHost(MentalRay() + "--save '" + saved + "'", root);
  ASSERT_EQ(save.status, 0) << save.err;
  ProgramRun load = RunHost("--mentalray --load '" + saved + "'", root);
  EXPECT_EQ(load.status, 0) << load.out << load.err;
  ProgramRun refused = RunHost("--load '" + saved + "'", root);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("class 'mrProxy' (0x2e013bd5, 0x13c00afb)"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("which this host registers when started with --mentalray"), std::string::npos)
      << refused.out;
}

TEST_F(HostBinaryProxy, RefusesWhatGivesNoFile) {
  // View is a camera, and the folder "no" is never made under root, so the first case has nothing
  // to write and the second nowhere to write it.
  const struct {
    std::string arguments;
    const char* message;
  } cases[] = {
      {MentalRay() + "--write-mesh-proxy View x.mib", "\"View\" holds no mesh"},
      {MentalRay() + "--write-mesh-proxy Crate '" + (root / "no" / "x.mib").string() + "'", "cannot write"},
  };
  for (const auto& c : cases) {
    ProgramRun run = RunHost(c.arguments, root);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
  }
}

}  // namespace
