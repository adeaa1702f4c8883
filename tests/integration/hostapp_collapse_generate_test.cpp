// The host program's --collapse and --generate: a scatter object's instances collapsed into one
// mesh node, and scatter and paint objects' instances turned into nodes through the utility
// panel, each saved with the scene and loaded back; names that are no fitting node refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

class HostCollapseGenerate : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    std::ofstream(root / "scene.json") << R"({
      "nodes": [
        {"name": "Ground", "object": {"type": "plane", "length": 100, "width": 100}},
        {"name": "Crate", "position": [0, 0, -500], "object": {"type": "box", "length": 2, "width": 2, "height": 2}},
        {"name": "Scatter", "object": {"class": "Verrandor",
          "params": {"Node_Mesh": "Ground", "ScatterObjectsNodeList": ["Crate"], "Count": 40}}},
        {"name": "Painter", "object": {"class": "VerrandorPainter",
          "params": {"Scatter_Object": ["Crate"]},
          "paintedInstances": [{"source": 0, "position": [1, 2, 0]}, {"source": 0, "position": [5, 2, 0]}]}}
      ]
    })";
  }
  ProgramRun Run(const std::string& arguments) { return RunHost("--scene scene.json " + arguments, root); }
};

TEST_F(HostCollapseGenerate, ACollapseIsSavedAsOneMeshNode) {
  const ProgramRun run = Run("--collapse Scatter --save collapsed.scene");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const size_t at = run.out.find("Collapse of Scatter made Mesh001: ");
  ASSERT_NE(at, std::string::npos) << run.out;
  int faces = 0, vertices = 0;
  ASSERT_EQ(std::sscanf(run.out.c_str() + at, "Collapse of Scatter made Mesh001: %d faces, %d vertices", &faces, &vertices), 2);
  EXPECT_GT(faces, 0);
  EXPECT_EQ(faces * 8, vertices * 12) << "box copies: 12 faces and 8 vertices each";

  const ProgramRun loaded = RunHost("--load collapsed.scene", root);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_NE(loaded.out.find("Scene: 5 nodes"), std::string::npos) << loaded.out;
  EXPECT_NE(loaded.out.find("Mesh001 [handle"), std::string::npos) << loaded.out;
}

TEST_F(HostCollapseGenerate, GeneratedNodesOfScattersAndPaintersAreSaved) {
  const ProgramRun run = Run("--generate Scatter Painter --save generated.scene");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  int made = 0;
  const size_t at = run.out.find("Generate Objects made ");
  ASSERT_NE(at, std::string::npos) << run.out;
  ASSERT_EQ(std::sscanf(run.out.c_str() + at, "Generate Objects made %d nodes", &made), 1);
  EXPECT_GT(made, 2);

  const ProgramRun loaded = RunHost("--load generated.scene", root);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_NE(loaded.out.find("Scene: " + std::to_string(4 + made) + " nodes"), std::string::npos) << loaded.out;
  EXPECT_NE(loaded.out.find("VerrandorObject_Crate_0 [handle"), std::string::npos);
  EXPECT_NE(loaded.out.find("VerrandorPainterObject_Crate_1 [handle"), std::string::npos);
}

TEST_F(HostCollapseGenerate, NamesThatAreNoFittingNodeAreRefused) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--generate Scatter Nobody", "--generate: the scene has no node named 'Nobody'"},
      {"--collapse Nobody", "--collapse: "},
      {"--collapse Crate", "--collapse: "},
      {"--generate", "--generate needs at least one node"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
  }
}

}  // namespace
