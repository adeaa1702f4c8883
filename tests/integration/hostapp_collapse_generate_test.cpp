// The host program's --collapse and --generate: a scatter object's instances collapsed into one
// mesh node, and scatter and paint objects' instances turned into nodes through the utility
// panel, each saved with the scene and loaded back; names that are no fitting node refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/fresh_host.h"
#include "support/run_host.h"
#include "vray/mesh_file.h"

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

// The render instances of frame 0, as --instances exports them: the transforms of the Crate's.
std::vector<Matrix3> ExportedCrateTransforms(const std::filesystem::path& file) {
  std::vector<Matrix3> tms;
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream fieldStream(line);
    for (std::string field; std::getline(fieldStream, field, ',');) fields.push_back(field);
    if (fields.size() != 19 || fields[0] != "Crate") continue;
    Matrix3 tm;
    for (int row = 0; row < 4; ++row)
      tm.SetRow(row, Point3(std::stof(fields[7 + 3 * row]), std::stof(fields[8 + 3 * row]), std::stof(fields[9 + 3 * row])));
    tms.push_back(tm);
  }
  return tms;
}

// The collapsed mesh holds one copy of the Crate's 2 x 2 x 2 box (8 vertices, 12 faces) for
// every render instance, each placed by its own instance's transform. (The workers may hand
// the instances over in another order in each run, so copies are matched to instances by
// where they stand.)
TEST_F(HostCollapseGenerate, TheCollapsedMeshCopiesTheSourceBoxOncePerInstance) {
  const ProgramRun instances = Run("--instances 0 --export instances.csv");
  ASSERT_EQ(instances.status, 0) << instances.out << instances.err;
  const std::vector<Matrix3> tms = ExportedCrateTransforms(root / "instances.csv");
  const int copies = static_cast<int>(tms.size());
  ASSERT_GT(copies, 10);
  const ProgramRun generated = Run("--generate Scatter");
  ASSERT_EQ(generated.status, 0) << generated.err;
  EXPECT_NE(generated.out.find("Generate Objects made " + std::to_string(copies) + " nodes"), std::string::npos)
      << generated.out;

  const ProgramRun run = Run("--collapse Scatter --write-mesh-proxy Mesh001 collapsed.vrmesh");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Collapse of Scatter made Mesh001: " + std::to_string(12 * copies) + " faces, " +
                         std::to_string(8 * copies) + " vertices"),
            std::string::npos)
      << run.out;

  VUtils::MeshFile file((root / "collapsed.vrmesh").string());
  ASSERT_TRUE(file.load());
  VUtils::MeshVoxel* voxel = file.getVoxel(0);
  ASSERT_NE(voxel, nullptr);
  const VUtils::MeshChannel* verts = voxel->getChannel(VUtils::VERT_GEOM_CHANNEL);
  const VUtils::MeshChannel* faces = voxel->getChannel(VUtils::FACE_TOPO_CHANNEL);
  ASSERT_NE(verts, nullptr);
  ASSERT_NE(faces, nullptr);
  ASSERT_EQ(verts->numElements, 8 * copies);
  ASSERT_EQ(faces->numElements, 12 * copies);
  // The box's corners in its object space: (-1, -1, 0) to (1, 1, 2).
  const auto corner = [](int c) { return Point3(c & 1 ? 1.0f : -1.0f, c & 2 ? 1.0f : -1.0f, c & 4 ? 2.0f : 0.0f); };
  std::vector<bool> instanceUsed(tms.size(), false);
  for (int k = 0; k < copies; ++k) {
    SCOPED_TRACE(k);
    const Point3* copy = verts->elements<Point3>() + 8 * k;
    Point3 centre;
    for (int v = 0; v < 8; ++v) centre += copy[v] / 8.0f;
    // The instance whose box centre, (0, 0, 1) placed by its transform, is this copy's.
    int instance = -1;
    for (int i = 0; i < copies; ++i)
      if (!instanceUsed[static_cast<size_t>(i)] && (Point3(0, 0, 1) * tms[static_cast<size_t>(i)] - centre).Length() < 1e-3f)
        instance = i;
    ASSERT_GE(instance, 0) << "copy " << k << " stands at no instance left";
    instanceUsed[static_cast<size_t>(instance)] = true;
    // Its vertices are that instance's corners, each once.
    std::vector<bool> met(8, false);
    for (int v = 0; v < 8; ++v) {
      int found = -1;
      for (int c = 0; c < 8; ++c)
        if ((copy[v] - corner(c) * tms[static_cast<size_t>(instance)]).Length() < 1e-3f) found = c;
      ASSERT_GE(found, 0) << "vertex " << v << " is no corner";
      EXPECT_FALSE(met[static_cast<size_t>(found)]) << "corner " << found << " twice";
      met[static_cast<size_t>(found)] = true;
    }
    // Its twelve faces join its own vertices.
    for (int f = 12 * k; f < 12 * k + 12; ++f)
      for (int32_t index : faces->elements<VUtils::FaceTopoData>()[f].v) {
        EXPECT_GE(index, 8 * k) << "face " << f;
        EXPECT_LT(index, 8 * k + 8) << "face " << f;
      }
  }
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

// Each generated node stands where its instance does: the scatter's at the render
// instances' translations (numbered 0 to N - 1 when nothing is removed), the painted ones at
// their painted positions.
TEST_F(HostCollapseGenerate, GeneratedNodesStandAtTheirInstances) {
  const ProgramRun instances = Run("--instances 0 --export instances.csv");
  ASSERT_EQ(instances.status, 0) << instances.out << instances.err;
  const std::vector<Matrix3> tms = ExportedCrateTransforms(root / "instances.csv");
  ASSERT_GT(tms.size(), 10u);
  const ProgramRun run = Run("--generate Scatter Painter --save generated.scene");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Generate Objects made " + std::to_string(tms.size() + 2) + " nodes"), std::string::npos)
      << run.out;
  const ProgramRun loaded = RunHost("--load generated.scene", root);
  ASSERT_EQ(loaded.status, 0) << loaded.err;

  // "  NAME [handle H]: ... at (X, Y, Z)" for each node of the loaded scene.
  const auto positionOf = [&](const std::string& name) -> std::optional<Point3> {
    const size_t line = loaded.out.find("  " + name + " [handle");
    if (line == std::string::npos) return std::nullopt;
    const size_t at = loaded.out.find(" at (", line);
    Point3 p;
    if (at == std::string::npos || std::sscanf(loaded.out.c_str() + at, " at (%f, %f, %f)", &p.x, &p.y, &p.z) != 3)
      return std::nullopt;
    return p;
  };
  std::vector<bool> used(tms.size(), false);
  for (size_t k = 0; k < tms.size(); ++k) {
    const std::optional<Point3> p = positionOf("VerrandorObject_Crate_" + std::to_string(k));
    ASSERT_TRUE(p.has_value()) << k << "\n" << loaded.out;
    int instance = -1;
    for (size_t i = 0; i < tms.size(); ++i)
      if (!used[i] && (tms[i].GetTrans() - *p).Length() < 1e-3f) instance = static_cast<int>(i);
    ASSERT_GE(instance, 0) << "node " << k << " stands at no instance left";
    used[static_cast<size_t>(instance)] = true;
  }
  EXPECT_FALSE(positionOf("VerrandorObject_Crate_" + std::to_string(tms.size())).has_value());
  EXPECT_EQ(positionOf("VerrandorPainterObject_Crate_0"), std::optional<Point3>(Point3(1, 2, 0)));
  EXPECT_EQ(positionOf("VerrandorPainterObject_Crate_1"), std::optional<Point3>(Point3(5, 2, 0)));
}

// A painted instance whose source's scale times its own does not fit in floats: the render
// records, the export and the generated nodes leave it out with a warning, so the scene saved
// after generating loads again.
TEST_F(HostCollapseGenerate, APaintedInstanceBeyondFloatsIsLeftOutAndTheSavedSceneLoads) {
  std::ofstream(root / "far.json") << R"({
    "nodes": [
      {"name": "Crate", "position": [0, 0, -500], "scale": 1e20, "object": {"type": "box"}},
      {"name": "Painter", "object": {"class": "VerrandorPainter",
        "params": {"Scatter_Object": ["Crate"]},
        "paintedInstances": [{"source": 0, "position": [1, 2, 0]}, {"source": 0, "scale": 1e20}]}}
    ]
  })";
  const std::string warning = "1 instances were left out: their transform or colour is not a finite number.";
  const ProgramRun generated = RunHost("--scene far.json --generate Painter --save far.scene", root);
  ASSERT_EQ(generated.status, 0) << generated.out << generated.err;
  EXPECT_NE(generated.out.find("Generate Objects made 1 node\n"), std::string::npos) << generated.out;
  EXPECT_NE(generated.out.find(warning), std::string::npos) << generated.out;
  const ProgramRun loaded = RunHost("--load far.scene", root);
  ASSERT_EQ(loaded.status, 0) << loaded.out << loaded.err;
  EXPECT_NE(loaded.out.find("VerrandorPainterObject_Crate_0 [handle"), std::string::npos) << loaded.out;

  const ProgramRun exported =
      RunHost("--vray \"V-Ray Adv 2.30.01\" --scene far.json --instances 0 --export far.csv", root);
  ASSERT_EQ(exported.status, 0) << exported.out << exported.err;
  EXPECT_NE(exported.out.find("Instances: 1 in"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find(warning), std::string::npos) << exported.out;
  std::ifstream csv(root / "far.csv");
  const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "the header and one record";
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
