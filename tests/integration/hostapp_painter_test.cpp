// Paint objects in the host program's scenes: sources, surfaces, the Collision Rate by id and
// painted instances listed in a JSON description, read into the loaded plug-in's object and
// checked through the object's own saved data; faulty instance lists; the example run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "scene_reader.h"
#include "support/run_host.h"
#include "support/fresh_host.h"

namespace {

// One painted instance as the object saves it.
struct SavedInstance {
  // The members after the matrix take 28 bytes, so the 80 checked below leave 52 for Matrix3, one
  // 4-byte word more than its twelve floats.
  Matrix3 tm;
  uint8_t selected, padding1[3];
  int32_t sourceIndex;
  float reserved[3];
  int32_t random;
  uint8_t hidden, padding2[3];
};
// SavedInstances copies raw bytes over these records, so a member added, resized or moved here
// shifts what every later one reads. The check catches a change of the total size, but not two
// members of one size trading places.
static_assert(sizeof(SavedInstance) == 80);

class PainterScene : public FreshHost {
 protected:
  // The plug-in is loaded into the test's own process, which lets the tests look at nodes and
  // parameter blocks directly. It has to be there before a scene is read, because the descriptions
  // name its classes.
  void SetUp() override {
    FreshHost::SetUp();
    Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
    ASSERT_TRUE(GetCOREInterface()->GetDllDir().LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("*.dlo")));
  }
  bool Read(const std::string& text, std::string& error) {
    const std::string path = (root / "scene.json").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file. Each call overwrites the scene.json of the call before.
    std::ofstream(path) << text;
    return ReadSceneFile(path, error);
  }
  // The instances the object of the node saves.
  static std::vector<SavedInstance> SavedInstances(const char* nodeName) {
    // The object is made to save itself into memory, and the instances are read back from those
    // bytes instead of through an interface of the object. The node must exist, as the pointer is
    // used without a check.
    INode* node = GetCOREInterface()->GetINodeByName(HostString(nodeName).c_str());
    ISave isave;
    // The object's own chunks have to lie inside an open one, and this pair of calls adds the
    // outer header that the offsets below count on.
    isave.BeginChunk(1);
    EXPECT_EQ(node->GetObjectRef()->Save(&isave), IO_OK);
    isave.EndChunk();
    const std::vector<uint8_t>& data = isave.Data();
    // Stream header 8, outer chunk header 6, instance chunk header 6, count 4.
    int32_t count = 0;
    // 8 + 6 + 6 puts the count at byte 20 and the first record at byte 24. This holds as long as
    // the instance chunk is the first one the object writes.
    std::memcpy(&count, &data[20], 4);
    std::vector<SavedInstance> instances(static_cast<size_t>(count));
    // Two instances, for example, take the 160 bytes from 24 to 183.
    std::memcpy(instances.data(), &data[24], instances.size() * 80);
    return instances;
  }
};

TEST_F(PainterScene, ADescriptionGivesAPaintObjectItsTablesAndInstances) {
  std::string error;
  ASSERT_TRUE(Read(R"({"nodes": [
    {"name": "Ground", "object": {"type": "plane"}},
    {"name": "Stone", "object": {"type": "box"}},
    {"name": "Painter", "object": {"class": "VerrandorPainter",
      "params": {"Scatter_Object": [null, "Stone"], "Scatter_Object_Percent": {"1": 30}, "#3": {"1": 70},
                 "Scatter_Surface": ["Ground"]},
      "paintedInstances": [
        {"source": 1, "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": 2, "random": -5, "selected": true},
        {"source": 199, "hidden": true}]}}]})", error))
      << error;
  IParamBlock2* block = GetCOREInterface()->GetINodeByName(_M("Painter"))->GetObjectRef()->GetParamBlock(0);
  // The null in the source list keeps its place, so Stone sits at index 1 and not at 0. The two
  // tables given as {"1": ...} set that same index.
  EXPECT_EQ(block->GetINode(1, 0, 1), GetCOREInterface()->GetINodeByName(_M("Stone")));
  EXPECT_EQ(block->GetFloat(2, 0, 1), 30.0f);
  EXPECT_EQ(block->GetFloat(3, 0, 1), 70.0f) << "the Collision Rate, by id";
  EXPECT_EQ(block->GetINode(4, 0, 0), GetCOREInterface()->GetINodeByName(_M("Ground")));

  const std::vector<SavedInstance> instances = SavedInstances("Painter");
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_EQ(instances[0].sourceIndex, 1);
  EXPECT_EQ(instances[0].random, -5);
  EXPECT_EQ(instances[0].selected, 1);
  EXPECT_EQ(instances[0].hidden, 0);
  // The quarter turn about Z carries the X axis onto Y and the scale doubles it, so row 0 is (0,
  // 2, 0) up to rounding.
  const Point3 x = instances[0].tm.GetRow(0);
  EXPECT_NEAR(x.x, 0.0f, 1e-5f);
  EXPECT_NEAR(x.y, 2.0f, 1e-5f);
  // The position comes through exactly: neither the turn nor the scale is applied to it.
  EXPECT_EQ(instances[0].tm.GetTrans(), Point3(1, 2, 3));
  // 199 is the highest source number the reader takes. It is accepted although the source list
  // here has just two entries, so an instance may point past the end of the list.
  EXPECT_EQ(instances[1].sourceIndex, 199);
  EXPECT_EQ(instances[1].hidden, 1);
  // An instance without position, rotation and scale gets the matrix of a default Matrix3.
  EXPECT_EQ(instances[1].tm, Matrix3());
}

TEST_F(PainterScene, AFaultyInstanceListIsRefusedWithAMessageNamingThePlace) {
  const struct {
    const char* instances;
    const char* message;
  } cases[] = {
      {R"([{"position": [0, 0, 0]}])", "paintedInstances[0]: needs a \"source\""},
      {R"([{"source": 200}])", "paintedInstances[0].source: expects a whole number from 0 to 199"},
      {R"([{"source": 0}, {"source": 0, "scale": "big"}])", "paintedInstances[1].scale: expects [x, y, z]"},
      {R"([{"source": 0, "colour": 1}])", "paintedInstances[0]: unknown key \"colour\""},
      {R"({"source": 0})", "paintedInstances: expects a list of instances"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The list is spliced into an otherwise valid scene, so the refusal can come from the list
    // alone. With a single node called P, every message has to start with the same place,
    // "nodes[0] (P).object.".
    EXPECT_FALSE(Read(std::string(R"({"nodes": [{"name": "P", "object": {"class": "VerrandorPainter", "paintedInstances": )") +
                          c.instances + "}}]}",
                      error));
    EXPECT_NE(error.find(std::string("nodes[0] (P).object.") + c.message), std::string::npos) << error;
  }
  std::string error;
  // Even an empty list is refused for the other class: the key itself is the fault, not what it
  // holds.
  EXPECT_FALSE(Read(R"({"nodes": [{"name": "S", "object": {"class": "Verrandor", "paintedInstances": []}}]})", error));
  EXPECT_NE(error.find("only a VerrandorPainter has painted instances"), std::string::npos) << error;
}

TEST_F(PainterScene, ADescriptionConvertsAScatterObjectIntoAPaintObject) {
  std::string error;
  ASSERT_TRUE(Read(R"({"nodes": [
    {"name": "Ground", "object": {"type": "plane", "length": 100, "width": 100}},
    {"name": "Stone", "position": [0, 0, -50], "object": {"type": "box"}},
    {"name": "Scatter", "position": [5, 0, 0], "object": {"class": "Verrandor",
      "params": {"Node_Mesh": "Ground", "ScatterObjectsNodeList": [null, "Stone"], "Count": 40}}}],
    "convertToPainter": ["Scatter"]})", error))
      << error;
  Interface* core = GetCOREInterface();
  // The conversion leaves the new node as the whole selection, which is how the test gets hold of
  // it.
  ASSERT_EQ(core->GetSelNodeCount(), 1);
  INode* painterNode = core->GetSelNode(0);
  EXPECT_STREQ(painterNode->GetName(), _M("VerrandorPainter_001"));
  // The scatter object stands at x = 5 and the new node is set 40 further along X, four times an
  // icon size of 10.
  EXPECT_EQ(painterNode->GetNodeTM(0).GetTrans(), Point3(5 + 40, 0, 0)) << "4 icon sizes along X";
  const std::vector<SavedInstance> instances = SavedInstances("VerrandorPainter_001");
  ASSERT_EQ(instances.size(), 40u);
  // Source numbers carry over unchanged: the scatter object's list also starts with a null, so all
  // 40 instances point at index 1.
  for (const SavedInstance& instance : instances) EXPECT_EQ(instance.sourceIndex, 1);
  EXPECT_EQ(core->GetINodeByName(_M("Scatter"))->GetObjectRef()->GetParamBlock(0)->GetInt(0), 0) << "switched off";

  const struct {
    const char* names;
    const char* message;
  } faults[] = {
      {R"(["Nowhere"])", "convertToPainter[0]: the scene has no object node named 'Nowhere'"},
      {R"(["Ground"])", "convertToPainter[0]: the object of 'Ground' has no source list"},
      {R"("Scatter")", "convertToPainter: expects a list of node names"},
  };
  // The three faults are a name that no node has, a node whose object cannot be converted, and a
  // bare string where a list belongs. The first two messages carry the index in the list, the last
  // one just the key.
  for (const auto& f : faults) {
    EXPECT_FALSE(Read(std::string(R"({"nodes": [{"name": "Ground", "object": {"type": "plane"}}], "convertToPainter": )") +
                          f.names + "}",
                      error));
    EXPECT_NE(error.find(f.message), std::string::npos) << error;
  }
}

// The header line is included, so record n of an export is at index n, counted from 1.
std::vector<std::string> CsvLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The example's visible painted instances reach the records, after a scatter object's; they
// survive a save and a load. A render with a connector refreshes the paint objects' sources at
// pre-render, as it makes their render nodes.
TEST_F(PainterScene, TheExportListsPaintedInstancesAfterTheScatterObjects) {
  const auto example = std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/painted_stones.json";
  const std::string saved = (root / "painted.vrs").string();
  const std::string vray = "--vray 'V-Ray Adv 2.30.01' ";
  const ProgramRun run = RunHost(vray + "--scene '" + example.string() + "' --save '" + saved +
                                     "' --instances 0 --export painted.csv",
                                 root);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Instances: 3 in "), std::string::npos) << run.out;
  const std::vector<std::string> lines = CsvLines(root / "painted.csv");
  // One header and three records.
  ASSERT_EQ(lines.size(), 4u);
  // Node, handle, seed (the place in the array), sample, grey, then the 12 matrix values.
  EXPECT_EQ(lines[1].substr(0, lines[1].find(",0.5,")), "Stone,2,0,0");
  // Cutting at the first ",0.5," drops the grey values and the matrix and keeps the four leading
  // columns. The third column counts through the whole array, not per source: the two Stones have
  // 0 and 1, the Crate goes on with 2.
  EXPECT_EQ(lines[2].substr(0, lines[2].find(",0.5,")), "Stone,2,1,0");
  EXPECT_EQ(lines[3].substr(0, lines[3].find(",0.5,")), "Crate,3,2,0");
  // The matrix ends with the position, so this text is the x, y and z of the instance.
  EXPECT_NE(lines[1].find(",10,20,0"), std::string::npos) << lines[1];
  EXPECT_NE(lines[3].find(",40,-40,0"), std::string::npos) << lines[3];

  const ProgramRun loaded = RunHost(vray + "--load '" + saved + "' --instances 0 --export loaded.csv", root);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  // The second run gets no --scene, so whatever it exports came out of the saved file. Whole lines
  // are compared, matrices included.
  EXPECT_EQ(CsvLines(root / "loaded.csv"), lines);

  std::ofstream(root / "both.json") << R"({"nodes": [
    {"name": "Ground", "object": {"type": "plane", "length": 100, "width": 100}},
    {"name": "Stone", "position": [0, 0, -50], "object": {"type": "box"}},
    {"name": "Painter", "object": {"class": "VerrandorPainter", "params": {"Scatter_Object": ["Stone"]},
      "paintedInstances": [{"source": 0}, {"source": 0, "position": [1, 0, 0]}]}},
    {"name": "Scatter", "object": {"class": "Verrandor",
      "params": {"Node_Mesh": "Ground", "ScatterObjectsNodeList": ["Stone"], "Count": 5}}}]})";
  const ProgramRun both = RunHost(vray + "--scene both.json --instances 0 --export both.csv", root);
  ASSERT_EQ(both.status, 0) << both.err;
  const std::vector<std::string> records = CsvLines(root / "both.csv");
  // The description lists Painter before Scatter, yet the five scattered records come first and
  // the two painted ones last.
  ASSERT_EQ(records.size(), 1u + 5u + 2u);
  // Both objects use Stone as their source, so the node name cannot tell the records apart. The
  // grey of exactly 0.5 in all three channels does: painted records have it and scattered ones
  // must not.
  for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(records[i].find(",0.5,0.5,0.5,"), std::string::npos) << "scattered " << i;
  for (size_t i = 6; i <= 7; ++i) EXPECT_NE(records[i].find(",0.5,0.5,0.5,"), std::string::npos) << "painted " << i;
}

}  // namespace
