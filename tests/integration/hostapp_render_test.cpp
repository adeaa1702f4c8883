// The host program's renders: the records exported as CSV, compared whole with the set this
// test computes itself through the scatter proxy interface; a render sequence listing its
// render nodes (with a stand-in connector loaded); and the faulty render options.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/inode.h"
#include "host/interface.h"
#include "host/notify.h"
#include "host/scene_file.h"
#include "proxy_binding.h"
#include "support/fresh_host.h"
#include "support/run_host.h"
#include "win/win_testing.h"

namespace {

// Two sources, one with a comma in its name, over a small plane, with a colour per instance.
constexpr const char* kSmallScene = R"({
  "nodes": [
    {"name": "Ground", "object": {"type": "plane", "length": 40, "width": 40}},
    {"name": "Rock, small", "position": [0, 0, -50], "object": {"type": "sphere", "radius": 1}},
    {"name": "Crate", "position": [5, 0, -50], "material": {"name": "Wood", "diffuse": [0.6, 0.4, 0.2]},
     "object": {"type": "box", "length": 2, "width": 2, "height": 2}},
    {"name": "Scatter", "object": {"class": "Verrandor", "params": {
      "Node_Mesh": "Ground", "ScatterObjectsNodeList": ["Rock, small", "Crate"],
      "Scatter_Object_Percent": [100, 60], "Count": 150, "Seed": 777,
      "Base_Scale": [50, 150], "Random_Rotate": [0, 0, 360],
      "Animation_Offset_To": 4800, "Animation_Samples": 4}}}
  ]
})";

// A newline at the end of the text adds no empty last entry, so a CSV of a header and 150 records
// gives 151 lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// CSV quoting: a name with a comma or a quote is wrapped in quotes and its inner quotes are
// doubled; other names pass unchanged. The source called Rock, small therefore becomes "Rock,
// small" and stays one field.
std::string Quoted(const std::string& name) {
  if (name.find_first_of(",\"") == std::string::npos) return name;
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// The CSV line this test expects for a record.
std::string ExpectedLine(const ScatterProxy& r) {
  // The order of the fields has to follow the header in the export test: 4 fields here, 3 colour
  // channels and 12 matrix values, 19 in all.
  std::string line = Quoted(Utf8String(r.node->GetName())) + "," + std::to_string(r.node->GetHandle()) + "," +
                     std::to_string(r.seed) + "," + std::to_string(r.animSample);
  // Nine significant digits tell any two different finite floats apart, so equal text means equal
  // values; 0.1f becomes 0.100000001. Each call writes its own leading comma, which is why the
  // text before it ends without one.
  auto add = [&](float value) {
    char text[32];
    std::snprintf(text, sizeof text, ",%.9g", static_cast<double>(value));
    line += text;
  };
  for (float channel : r.instanceColor) add(channel);
  // Row by row, matching m00 to m32 in the header. Row 3 is the translation, as points are row
  // vectors multiplied from the left.
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis) add(r.tm.GetRow(row)[axis]);
  return line;
}

// The scene file is written anew for each test. The tests give it to the program by path, and the
// export test also rebuilds the scene in its own process.
class HostRender : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    scene = (root / "small.json").string();
    std::ofstream(scene) << kSmallScene;
  }
  // The processor count override is state of the whole process, so it is reset here, where it also
  // happens after a failed ASSERT. Otherwise one test's single worker would carry over into later
  // tests.
  void TearDown() override {
    FreshHost::TearDown();
    win_testing::SetProcessorCountOverride(0);
  }
  std::string scene;
};

// The records are computed twice, by the program in its own process and by this test through the
// proxy interface, and then compared as text. The scene the program saves links the two, because
// the handle column only agrees if both sides use the same handles.
TEST_F(HostRender, TheExportHoldsTheRecordsOfTheRenderSetInOrder) {
  const std::string saved = (root / "small.vrs").string();
  const std::string csv = (root / "records.csv").string();
  // One processor here matches the override of 1 set below for the computation in this process.
  const ProgramRun run = RunHost("--processors 1 --scene '" + scene + "' --save '" + saved +
                                     "' --instances 0 --export '" + csv + "'",
                                 root);
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream file(csv);
  // Stream buffer iterators take the bytes as they are, without skipping white space, so spaces
  // within names survive.
  const std::vector<std::string> exported =
      Lines(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));

  // The same scene, with the handles it was saved with, computed here on one worker too.
  win_testing::SetProcessorCountOverride(1);
  // The plug-in has to be loaded before the scene, which holds an object of its Verrandor class.
  Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
  ASSERT_TRUE(GetCOREInterface()->GetDllDir().LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("*.dlo")));
  std::string error;
  ASSERT_TRUE(LoadSceneFile(saved, error)) << error;
  ProxyInterface proxy;
  ASSERT_TRUE(BindProxyInterface(proxy, error)) << error;
  // The proxy is used as in a render: the notification before the render, calculate for frame 0,
  // reading the records, release, then the notifications for the end of the frame and of the
  // render.
  BroadcastNotification(NOTIFY_PRE_RENDER);
  proxy.calculate(0);
  std::vector<std::string> expected{
      "node,handle,seed,animSample,r,g,b,m00,m01,m02,m10,m11,m12,m20,m21,m22,m30,m31,m32"};
  // The lines are built before release, while the records and their node pointers are still in
  // use.
  for (int i = 0; i < proxy.count(); ++i) expected.push_back(ExpectedLine(proxy.records()[i]));
  proxy.release();
  BroadcastNotification(NOTIFY_POST_RENDERFRAME);
  BroadcastNotification(NOTIFY_POST_RENDER);

  // The header and the 150 instances of Count. Without this check, two exports that are both empty
  // or both cut short would compare equal.
  EXPECT_EQ(expected.size(), 151u);
  EXPECT_EQ(exported, expected);
  // The expected text stops before the elapsed time, which differs from run to run.
  EXPECT_NE(run.out.find("Instances: 150 in "), std::string::npos) << run.out;
}

TEST_F(HostRender, ARenderSequenceListsItsRenderNodesWhileItRuns) {
  // A root of its own, with the object plug-in and a connector for the V-Ray renderer.
  Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
  // The connector goes straight into the root and the object plug-in into plugins. The log line
  // checked first below shows that the connector was loaded.
  Install(TEST_CONNECTOR, "VerrandorVRay23001.dlo");
  const ProgramRun run =
      RunHost("--root '" + root.string() + "' --vray 'V-Ray Adv 2.30.01' --scene '" + scene +
                  "' --render-sequence 2-4 --list-nodes",
              root);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& out = run.out;
  // The layer's list below ends with the line for frame 2, so the render nodes must be listed
  // before the first frame is computed. Rock shows no material because the scene gives it none.
  EXPECT_NE(out.find("[Verrandor] VerrandorVRay23001.dlo is loaded."), std::string::npos) << out;
  // Rock is node 2 and Crate node 3; their render nodes carry the handles as names.
  EXPECT_NE(out.find("Layer VerrandorRenderLayer6437: 2 nodes\n"
                     "  2 [handle 5]: class 0x23e15c7d 0x1bd561f9, material none\n"
                     "  3 [handle 6]: class 0x23e15c7d 0x1bd561f9, material Wood\n"
                     "Computing the render instances at frame 2 ...\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("at frame 4 ...\nInstances: 150 in "), std::string::npos) << out;
  // The range includes its last frame and stops there: 2-4 renders 2, 3 and 4.
  EXPECT_EQ(out.find("at frame 5"), std::string::npos) << out;
  const std::string frameEnds = "[Verrandor] Render Frame End\n";
  size_t count = 0;
  // Counts the frame ends by searching on from one character past each hit. Frames 2 to 4 must
  // give 4 - 2 + 1 = 3 of them.
  for (size_t at = out.find(frameEnds); at != std::string::npos; at = out.find(frameEnds, at + 1)) ++count;
  EXPECT_EQ(count, 3u);
  // The end of the render has to follow directly on the end of a frame, with no other log line
  // between them.
  EXPECT_NE(out.find("Render Frame End\ndebug   Verrandor 1.2.0.12: [Verrandor] Render End"), std::string::npos)
      << out;
}

TEST_F(HostRender, FaultyRenderOptionsAreRefused) {
  // Both a backward range and 0-1000, which is 1001 frames, are refused with the text for a
  // malformed range. In the last case the folder missing is never created, so the export file
  // cannot be opened.
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--export x.csv", "--export needs --instances FRAME"},
      {"--instances 0 --render-sequence 0-1", "give --instances or --render-sequence, not both"},
      {"--render-sequence 3-1", "--render-sequence takes FIRST or FIRST-LAST"},
      {"--render-sequence 0-1000", "--render-sequence takes FIRST or FIRST-LAST"},
      {"--render-sequence 1-x", "--render-sequence takes FIRST or FIRST-LAST"},
      {"--render-sequence", "--render-sequence needs frames"},
      {"--scene '" + scene + "' --instances 0 --export '" + (root / "missing" / "x.csv").string() + "'",
       "cannot write '"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunHost(c.arguments, root);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
  }
  // A dash is both the sign and the separator: -2--1 has to be read as first frame -2 and last
  // frame -1. The refusals above must not catch it.
  const ProgramRun negative = RunHost("--scene '" + scene + "' --render-sequence -2--1", root);
  EXPECT_EQ(negative.status, 0) << negative.err;
  EXPECT_NE(negative.out.find("at frame -1 ..."), std::string::npos) << negative.out;
}

}  // namespace
