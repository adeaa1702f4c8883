// Names outside ASCII through the host program: a source node named "Fichte ÄÖÜ 松" goes to
// the host as a host string and comes back exactly, whatever the build's host characters,
// in what the program prints, exports, logs and draws, and in the scene files it saves and
// loads (UTF-8 in every build, so a file saved by one build loads in another).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "edited_object.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/scene_file.h"
#include "scene_reader.h"
#include "support/fresh_host.h"
#include "support/run_host.h"
#include "win/win_testing.h"

namespace {

namespace fs = std::filesystem;

// The source node's name, in UTF-8.
const std::string kName = "Fichte \xC3\x84\xC3\x96\xC3\x9C \xE6\x9D\xBE";

// Ground, Stone and the named node; Scatter scatters both on Ground, Beds lists Stone alone;
// the camera Eye.
const fs::path kScene = fs::path(VERRANDOR_SOURCE_DIR) / "tests/fixtures/host_strings/wide_name.json";
// The same scene saved by the build for host 2012 (8-bit host strings).
const fs::path kSaved2012 = fs::path(VERRANDOR_SOURCE_DIR) / "tests/fixtures/host_strings/wide_name_2012.scene";

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HostStrings : public FreshHost {
 protected:
  void LoadPlugin() {
    Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
    ASSERT_TRUE(GetCOREInterface()->GetDllDir().LoadDllsFromDir(HostString((root / "plugins").string()).c_str(),
                                                                  _M("*.dlo")));
  }
  // The name of the node that the scene's node table holds under the name, in UTF-8; empty
  // when no node has it.
  static std::string NodeNamed(const std::string& name) {
    INode* node = GetCOREInterface()->GetINodeByName(HostString(name).c_str());
    return node != nullptr ? Utf8String(node->GetName()) : std::string();
  }
};

TEST_F(HostStrings, SaveLoadPickInstancesExportAndListShowTheNameExactly) {
  const ProgramRun save = RunHostMerged("--scene '" + kScene.string() + "' --save saved.scene", root);
  ASSERT_EQ(save.status, 0) << save.out;
  const ProgramRun run = RunHostMerged("--load saved.scene --pick Beds '" + kName +
                                           "' --instances 0 --export records.csv --ui-list Beds list.png",
                                       root);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string csv = FileText(root / "records.csv");
  const struct {
    const char* what;
    const std::string& text;
    std::string expected;
  } cases[] = {
      {"the loaded scene's summary", run.out, "  " + kName + " [handle 3]: Cone "},
      {"the pick", run.out, "Click over " + kName + " picked " + kName + "\n"},
      {"the source list after the pick", run.out, "Sources of Beds:\n    0  Stone  1.0\n    1  " + kName + "  100.0\n"},
      {"the instances per source", run.out, "\n  " + kName + ": 5\n"},
      {"the list drawn", run.out, "written to list.png:\n    0  Stone  1.0\n    1  " + kName + "  100.0\n"},
      {"the CSV export", csv, "\n" + kName + ",3,"},
  };
  for (const auto& c : cases) EXPECT_NE(c.text.find(c.expected), std::string::npos) << c.what << ":\n" << c.text;
}

// The scene file holds the name as UTF-8 bytes, and loading it gives the node that name again.
TEST_F(HostStrings, ASavedSceneHoldsTheNameInUtf8AndLoadsItBack) {
  LoadPlugin();
  std::string error;
  ASSERT_TRUE(ReadSceneFile(kScene.string(), error)) << error;
  ASSERT_EQ(NodeNamed(kName), kName);
  const fs::path saved = root / "saved.scene";
  ASSERT_TRUE(SaveSceneFile(saved.string(), error)) << error;
  EXPECT_NE(FileText(saved).find(kName), std::string::npos) << "the name's UTF-8 bytes";

  host_testing::ResetHost();
  LoadPlugin();
  ASSERT_TRUE(LoadSceneFile(saved.string(), error)) << error;
  EXPECT_EQ(NodeNamed(kName), kName);
  EXPECT_EQ(GetCOREInterface()->GetINodeByName(HostString(kName).c_str())->GetName(), HostString(kName));
}

// A scene saved by the 8-bit build for host 2012 loads in every build with the name intact,
// the scatter object's sources included.
TEST_F(HostStrings, ASceneSavedByThe2012BuildLoadsWithTheNameIntact) {
  ASSERT_NE(FileText(kSaved2012).find(kName), std::string::npos);
  LoadPlugin();
  std::string error;
  ASSERT_TRUE(LoadSceneFile(kSaved2012.string(), error)) << error;
  EXPECT_EQ(NodeNamed(kName), kName);
  EditedObject scatter;
  ASSERT_TRUE(scatter.Open("Scatter", error)) << error;
  EXPECT_EQ(scatter.DescribeRows(), "    0  Stone  100.0\n    1  " + kName + "  100.0\n");
}

// The source list draws the name as its text.
TEST_F(HostStrings, TheSourceListDrawsTheName) {
  LoadPlugin();
  std::string error;
  ASSERT_TRUE(ReadSceneFile(kScene.string(), error)) << error;
  EditedObject scatter;
  ASSERT_TRUE(scatter.Open("Scatter", error)) << error;
  win_testing::PumpMessages();
  UpdateWindow(scatter.List());
  const auto record = win_testing::GetPaintRecord(scatter.List());
  EXPECT_TRUE(std::any_of(record.begin(), record.end(), [](const win_testing::GdiCall& call) {
    return call.kind == win_testing::GdiCall::kText && call.text == kName;
  }));
}

// A message of the host log names the node: mental ray leaves out a node whose transform
// cannot be inverted (the source flattened to no height), and says which.
TEST_F(HostStrings, TheLogNamesTheNode) {
  std::string scene = FileText(kScene);
  const std::string placed = "\"position\": [300, 0, 0],";
  const size_t at = scene.find(placed);
  ASSERT_NE(at, std::string::npos);
  scene.insert(at + placed.size(), " \"scale\": [1, 1, 0],");
  std::ofstream(root / "flat.json") << scene;
  const ProgramRun run = RunHost("--mentalray --scene flat.json --render flat.png --render-size 40x30", root);
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("error   mental ray: node \"" + kName + "\" has a transform that cannot be inverted"),
            std::string::npos)
      << run.out;
}

}  // namespace
