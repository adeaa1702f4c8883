// The host program's scenes: JSON descriptions read into the host's scene (what they set, and
// a table of faulty descriptions with the messages that name the place), and the program run
// on the example scene with --scene, --save and --load.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "host/camera.h"
#include "host/icurvctl.h"
#include "host/inode.h"
#include "host/mtl.h"
#include "host/primitive_objects.h"
#include "host/scene_graph.h"
#include "host/shape_object.h"
#include "host/triobj.h"
#include "platform/host/scene_test_doubles.h"
#include "scene_reader.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

using namespace scene_test;

// Runs descriptions through ReadSceneFile in the test's own process, so that the resulting nodes
// can be inspected directly. The tests of the whole program use only root from here and start a
// separate process.
class HostScene : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    Register();
  }
  // Writes the text as a scene description and reads it.
  bool Read(const std::string& text, std::string& error) {
    const std::string path = (root / "scene.json").string();
    // Opening the stream truncates the file, so a test can call this repeatedly with the same
    // path. The stream closes at the end of the statement, before the reader opens the file.
    std::ofstream(path) << text;
    return ReadSceneFile(path, error);
  }
  // Initialised when the fixture is constructed, thus before SetUp runs. The tests rely on the
  // same interface object still serving after the host has been set up.
  Interface* core = GetCOREInterface();
};

// Compares each axis within 1e-4, because rotations go through sines and cosines and rarely give
// exact values. The checks do not stop the test, so all three axes are reported.
void ExpectNear(const Point3& actual, const Point3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(HostScene, ADescriptionSetsNodesObjectsAndParametersOfEveryKind) {
  // One face with four corners, written beside the scene description, which names it by the bare
  // file name.
  std::ofstream(root / "quad.obj") << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
  std::string error;
  // Scatter comes first and names Ground, Rock and Path, which are listed after it, so names in
  // parameters can only be resolved once the later nodes are known. The description also mixes the
  // accepted forms: knots as plain points or with handles, tables as lists or as objects by index,
  // and class id parts as hexadecimal text or numbers.
  ASSERT_TRUE(Read(R"({
    "nodes": [
      {"name": "Scatter", "object": {"class": "TestObject", "params": {
         "Amount": 2.5, "Count": 7, "Enabled": false, "Tint": [0.1, 0.2, 0.3], "Surface": "Ground",
         "Sources": ["Rock", null, "Path"], "Curves": {"1": {"class": "CurveControl"}}, "Map": null}}},
      {"name": "Ground", "position": [0, 0, -1], "object": {"type": "plane", "widthSegments": 9},
       "wireColor": [10, 20, 30]},
      {"name": "Rock", "parent": "Ground", "position": [1, 0, 0], "rotation": [0, 0, 90], "scale": 2,
       "hidden": true, "material": {"name": "Red", "diffuse": [1, 0, 0]},
       "object": {"type": "obj", "file": "quad.obj"}},
      {"name": "Path", "object": {"type": "spline", "steps": 2, "splines": [
         {"knots": [[0, 0, 0], {"point": [10, 0, 0], "in": [8, 0, 0], "out": [12, 0, 0]}, [10, 10, 0]], "closed": true},
         {"knots": [[0, 0, 5], [1, 0, 5]]}]}},
      {"name": "Cam", "object": {"type": "camera", "fov": 60, "orthographic": true, "farRange": 250}},
      {"name": "Empty"},
      {"name": "ById", "object": {"classID": ["0x5d2a0c11", 508262914], "superClassID": 16}}
    ],
    "selection": ["Rock", "Scatter"]
  })", error)) << error;

  ASSERT_EQ(core->Scene().NodeCount(), 7);
  INode* ground = core->GetINodeByName(_M("Ground"));
  INode* rock = core->GetINodeByName(_M("Rock"));
  INode* path = core->GetINodeByName(_M("Path"));
  auto* scatter = dynamic_cast<TestObject*>(core->GetINodeByName(_M("Scatter"))->GetObjectRef());
  // The pointers are used without further checks from here on, so a missing node or an object of
  // another class ends the test now.
  ASSERT_TRUE(ground && rock && path && scatter);
  IParamBlock2* block = scatter->pblock;
  // The values below differ in type on purpose: each JSON value has to arrive through the getter
  // of its parameter's own type. The boolean false is read back as the integer 0.
  EXPECT_EQ(block->GetFloat(kAmount), 2.5f);
  EXPECT_EQ(block->GetInt(kCount), 7);
  EXPECT_EQ(block->GetInt(kEnabled), 0);
  EXPECT_EQ(block->GetColor(kTint), Color(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(block->GetINode(kSurface), ground);
  EXPECT_EQ(block->GetINode(kSources, 0, 0), rock);
  // The null in the list keeps its place and leaves entry 1 empty, so Path stays at entry 2
  // instead of moving up.
  EXPECT_EQ(block->GetINode(kSources, 0, 1), nullptr);
  EXPECT_EQ(block->GetINode(kSources, 0, 2), path);
  // Curves was given as an object with the single key 1, which fills that entry and leaves entry 0
  // untouched.
  EXPECT_EQ(block->GetReferenceTarget(kCurves, 0, 0), nullptr);
  EXPECT_NE(dynamic_cast<ICurveCtl*>(block->GetReferenceTarget(kCurves, 0, 1)), nullptr);

  // Transforms are relative to the parent: scale, rotation about X then Y then Z, position.
  EXPECT_EQ(rock->GetParentNode(), ground);
  // Rock's own position (1, 0, 0) is added to that of its parent Ground, (0, 0, -1).
  ExpectNear(rock->GetNodeTM(0).GetTrans(), Point3(1, 0, -1));
  // Traced for the point (1, 0, 0): the scale of 2 gives (2, 0, 0), the turn of 90 degrees about Z
  // gives (0, 2, 0), and the translation (1, 0, -1) gives (1, 2, -1).
  ExpectNear(Point3(1, 0, 0) * rock->GetNodeTM(0), Point3(1, 2, -1));
  EXPECT_TRUE(rock->IsHidden());
  // Red is in the lowest byte: 10, 20, 30 are 0x0a, 0x14, 0x1e, which read from blue down to red
  // as 0x1e140a.
  EXPECT_EQ(ground->GetWireColor(), 0x001e140au);
  ASSERT_NE(rock->GetMtl(), nullptr);
  EXPECT_EQ(rock->GetMtl()->GetName(), _M("Red"));
  EXPECT_EQ(rock->GetMtl()->GetDiffuse(), Color(1, 0, 0));
  EXPECT_EQ(ground->GetObjectRef()->GetParamBlock(0)->GetInt(kPlaneWidthSegments), 9);
  // The cast is unchecked and relies on the class id asked for in the conversion, so only null
  // needs a test. The converted object is the caller's to free, which happens with DeleteThis
  // after the face count is read.
  auto* mesh = static_cast<TriObject*>(rock->GetObjectRef()->ConvertToType(0, triObjectClassID));
  ASSERT_NE(mesh, nullptr);
  // The face with four corners is split into two triangles.
  EXPECT_EQ(mesh->GetMesh().getNumFaces(), 2);
  mesh->DeleteThis();

  auto* spline = dynamic_cast<SplineShape*>(path->GetObjectRef());
  ASSERT_NE(spline, nullptr);
  ASSERT_EQ(spline->shape.splines.size(), 2u);
  EXPECT_TRUE(spline->shape.splines[0].Closed());
  // The second spline gives no closed key, so a spline is open unless the description says
  // otherwise.
  EXPECT_FALSE(spline->shape.splines[1].Closed());
  // The outgoing handle is read back as the absolute point from the description, not as an offset
  // from the knot at (10, 0, 0).
  EXPECT_EQ(spline->shape.splines[0].GetKnot(1).out, Point3(12, 0, 0));
  EXPECT_EQ(spline->shape.steps, 2);
  auto* camera = dynamic_cast<CameraObject*>(core->GetINodeByName(_M("Cam"))->GetObjectRef());
  ASSERT_NE(camera, nullptr);
  // Descriptions give the field of view in degrees and the camera returns radians: 60 degrees is
  // pi / 3.
  EXPECT_FLOAT_EQ(camera->GetFOV(0), std::numbers::pi_v<float> / 3);
  EXPECT_TRUE(camera->IsOrtho());
  EXPECT_EQ(camera->GetEnvRange(0, ENV_FAR_RANGE), 250.0f);
  // A node without an object is valid and holds a null reference.
  EXPECT_EQ(core->GetINodeByName(_M("Empty"))->GetObjectRef(), nullptr);
  // The two id parts, one written in hexadecimal and one in decimal, together name the box class.
  // The superClassID of 16 is the 0x10 that the program prints for geometry.
  EXPECT_EQ(core->GetINodeByName(_M("ById"))->GetObjectRef()->ClassID(), kBoxObjectClassID);
  ASSERT_EQ(core->GetSelNodeCount(), 2);
  // The selection keeps the order of its own list: Rock comes first, although Scatter is the
  // earlier node.
  EXPECT_EQ(core->GetSelNode(0), rock);
}

TEST_F(HostScene, AFaultyDescriptionIsRefusedWithAMessageNamingThePlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Some near pairs need care. The number 1e12 is a floating-point value in JSON and is refused as
  // not whole, while 9999999999 is an integer and fails on its range. CurveControl is accepted as
  // an entry of Curves but unknown for Map, so the class lookup depends on the parameter. A table
  // of 3 entries has indices 0 to 2, so a fourth name fails at [3]. In the parent loop, A's link
  // to B is accepted first and B's link back is the one refused.
  const Case cases[] = {
      {R"({"nodes": [})", "not valid JSON: parse error at line 1"},
      {R"([1, 2])", "scene.json: expects an object with \"nodes\", got an array of 2"},
      {R"({"node": []})", "scene.json: unknown key \"node\""},
      {R"({"nodes": {}})", "scene.json: nodes: expects a list of nodes"},
      {R"({"nodes": [{"object": {"type": "box"}}]})", "nodes[0]: needs a \"name\""},
      {R"({"nodes": [{"name": "A"}, {"name": "A"}]})", "nodes[1] (A): another node has this name"},
      {R"({"nodes": [{"name": "A", "positon": [0, 0, 0]}]})", "nodes[0] (A): unknown key \"positon\""},
      {R"({"nodes": [{"name": "A", "position": [0, 0]}]})", "nodes[0] (A).position: expects [x, y, z], got an array of 2"},
      {R"({"nodes": [{"name": "A", "rotation": [0, "x", 0]}]})", "nodes[0] (A).rotation[1]: expects a number"},
      {R"({"nodes": [{"name": "A", "wireColor": [0, 256, 0]}]})", "nodes[0] (A).wireColor[1]: expects a whole number from 0 to 255"},
      {R"({"nodes": [{"name": "A", "parent": "B"}]})", "nodes[0] (A).parent: no node is named \"B\""},
      {R"({"nodes": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})",
       "nodes[1] (B).parent: \"A\" would make a loop of parents"},
      {R"({"nodes": [{"name": "A", "hidden": 1}]})", "nodes[0] (A).hidden: expects true or false, got the number 1"},
      {R"({"nodes": [{"name": "A", "material": {"diffuse": 1}}]})", "nodes[0] (A).material.diffuse: expects [x, y, z]"},
      {R"({"nodes": [{"name": "A", "object": {"type": "torus"}}]})", "nodes[0] (A).object.type: unknown type \"torus\""},
      {R"({"nodes": [{"name": "A", "object": {"type": "box", "hieght": 2}}]})",
       "nodes[0] (A).object.hieght: class 'Box' has no parameter \"hieght\" (its parameters: \"length\", \"width\", \"height\")"},
      {R"({"nodes": [{"name": "A", "object": {"type": "sphere", "segments": 1e12}}]})",
       "nodes[0] (A).object.segments: expects a whole number, got the number 1000000000000.0"},
      {R"({"nodes": [{"name": "A", "object": {"type": "sphere", "segments": 9999999999}}]})",
       "nodes[0] (A).object.segments: number out of range"},
      {R"({"nodes": [{"name": "A", "object": {"type": "camera", "fov": "wide"}}]})",
       "nodes[0] (A).object.fov: expects a number, got the string \"wide\""},
      {R"({"nodes": [{"name": "A", "object": {"type": "obj", "file": "missing.obj"}}]})",
       "nodes[0] (A).object.file: 'missing.obj': "},
      {R"({"nodes": [{"name": "A", "object": {"type": "spline", "knots": [[0, 0, 0]]}}]})",
       "nodes[0] (A).object: needs \"knots\", a list of at least two knots"},
      {R"({"nodes": [{"name": "A", "object": {"class": "Nothing"}}]})", "nodes[0] (A).object.class: no class is named \"Nothing\""},
      {R"({"nodes": [{"name": "A", "object": {"classID": [1, 2]}}]})", "nodes[0] (A).object.classID: no class has this id"},
      {R"({"nodes": [{"name": "A", "object": {"classID": [1, -2]}}]})",
       "nodes[0] (A).object.classID[1]: expects a class id part from 0 to 0xffffffff, got the number -2"},
      {R"({"nodes": [{"name": "A", "object": {"class": "CurveControl"}}]})",
       "nodes[0] (A).object: the class makes no object a node can hold"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "parms": {}}}]})", "nodes[0] (A).object: unknown key \"parms\""},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Amont": 1}}}]})",
       "nodes[0] (A).object.params.Amont: class 'TestObject' has no parameter \"Amont\""},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Amount": "x"}}}]})",
       "nodes[0] (A).object.params.Amount: expects a number, got the string \"x\""},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Count": 1.5}}}]})",
       "nodes[0] (A).object.params.Count: expects a whole number, got the number 1.5"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Enabled": 1}}}]})",
       "nodes[0] (A).object.params.Enabled: expects true or false, got the number 1"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Tint": [1, 0]}}}]})",
       "nodes[0] (A).object.params.Tint: expects [x, y, z], got an array of 2"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Surface": "Nowhere"}}}]})",
       "nodes[0] (A).object.params.Surface: no node is named \"Nowhere\""},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Surface": 3}}}]})",
       "nodes[0] (A).object.params.Surface: expects a node name or null, got the number 3"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Sources": ["A", "A", "A", "A"]}}}]})",
       "nodes[0] (A).object.params.Sources[3]: index out of range: the table has 3 entries"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Sources": {"7": "A"}}}}]})",
       "nodes[0] (A).object.params.Sources[7]: index out of range: the table has 3 entries"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Sources": {"x": "A"}}}}]})",
       "nodes[0] (A).object.params.Sources: \"x\" is not an entry index"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Sources": "A"}}}]})",
       "nodes[0] (A).object.params.Sources: a table expects a list or an object of entries by index"},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Map": {"class": "CurveControl"}}}}]})",
       "nodes[0] (A).object.params.Map.class: no class is named \"CurveControl\""},
      {R"({"nodes": [{"name": "A", "object": {"class": "TestObject", "params": {"Curves": [{"class": "CurveControl", "params": {"Foo": 1}}]}}}]})",
       "nodes[0] (A).object.params.Curves[0].params.Foo: class 'CurveControl' has no parameter \"Foo\" (it has no parameters)"},
      {R"({"nodes": [{"name": "A"}], "selection": ["Z"]})", "selection[0]: no node is named \"Z\""},
      {R"({"nodes": [{"name": "A"}], "selection": "A"})", "selection: expects a list of node names"},
  };
  // Every case goes through the same file name, so each message starts with the same path and
  // differs only in the place within the description.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Read(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n  gave: " << error;
    // Searching backwards from position 0 can match only at position 0, so this checks that the
    // message starts with the full path of the file.
    EXPECT_EQ(error.rfind((root / "scene.json").string(), 0), 0u) << error;
    // Empties the scene between cases. Most of them name their node A, and one left over from a
    // refused description could otherwise clash with the next and change its message.
    core->ResetScene();
  }
  std::string error;
  // No test writes this file, so the message has to carry the system's reason for the failed
  // opening.
  EXPECT_FALSE(ReadSceneFile((root / "none.json").string(), error));
  EXPECT_NE(error.find("none.json: cannot open the file: No such file or directory"), std::string::npos) << error;
}

TEST_F(HostScene, TheProgramRunsTheExampleSceneAndSavesAndLoadsIt) {
  const auto example = std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/plane_and_box.json";
  const std::string saved = (root / "example.vrs").string();
  // Reading and saving happen in one run. The saved file is then the only input of the second run,
  // which never sees the JSON.
  const ProgramRun read = RunHost("--scene '" + example.string() + "' --save '" + saved + "'", root);
  ASSERT_EQ(read.status, 0) << read.err;
  // The expected texts include the handles, 1 and 2 in the order of creation, and the leading
  // spaces that indent Crate. They break off after the super class.
  EXPECT_NE(read.out.find("Scene: 2 nodes"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("Ground [handle 1]: Plane (geometry 0x10"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("    Crate [handle 2]: Box (geometry 0x10"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("Selected: Ground\n"), std::string::npos) << read.out;

  const ProgramRun loaded = RunHost("--load '" + saved + "'", root);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  // Takes the output up to the selection line, so the node lists are compared without it or
  // anything after it. If that line is absent, find returns npos and the whole output is compared.
  const auto summary = [](const std::string& out) { return out.substr(0, out.find("Selected:")); };
  // Equal summaries mean that names, handles, classes and indentation survive saving and loading.
  EXPECT_EQ(summary(loaded.out), summary(read.out));
}

TEST_F(HostScene, TheProgramComputesTheRenderInstancesOfTheScatterExample) {
  const auto example = std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/scatter_on_plane.json";
  const ProgramRun run = RunHost("--scene '" + example.string() + "' --instances 0", root);
  ASSERT_EQ(run.status, 0) << run.err;
  // The two counts below add up to this total: 4975 + 15025 = 20000. They are compared exactly, so
  // a change in how the random numbers are drawn shows up here even when the proportions stay
  // right.
  EXPECT_NE(run.out.find("Instances: 20000 in "), std::string::npos) << run.out;
  // Weights 100 and 50: the stone takes three quarters.
  EXPECT_NE(run.out.find("  Crate: 4975\n  Stone: 15025\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[Verrandor] Render Frame End"), std::string::npos) << run.out;
  // A word in place of the frame number must end the program with status 2, the same as a faulty
  // scene.
  const ProgramRun bad = RunHost("--instances soon", root);
  EXPECT_EQ(bad.status, 2);
}

// A honeycomb pattern inside a closed border spline, thinned by a gradient density map: about
// a quarter of the lattice's 1067 kept points lie inside the spline, half of those pass the map.
TEST_F(HostScene, ThePatternExampleKeepsItsInstancesInsideTheBorder) {
  const auto example = std::filesystem::path(VERRANDOR_SOURCE_DIR) / "examples/pattern_in_a_border.json";
  const ProgramRun run = RunHost("--scene '" + example.string() + "' --instances 0", root);
  ASSERT_EQ(run.status, 0) << run.err;
  const size_t at = run.out.find("Instances: ");
  // Has to stop the test here, because the next line adds to the position, which would wrap around
  // if the text had not been found.
  ASSERT_NE(at, std::string::npos) << run.out;
  // The text Instances: with its space is 11 characters long, so the number starts at at + 11. The
  // conversion stops at the first character that is not a digit.
  const int count = std::stoi(run.out.substr(at + 11));
  // A quarter of 1067 is about 267 and half of that about 133, which lies between the bounds. If
  // the border were ignored, about 533 points would remain, which is more than 400.
  EXPECT_GT(count, 120) << run.out;
  EXPECT_LT(count, 400) << run.out;
}

TEST_F(HostScene, TheProgramReportsABadSceneAndExitsWithAnError) {
  // The key is right and only its value has the wrong type, so the message has to lead through the
  // node and the object to the height.
  std::ofstream(root / "bad.json") << R"({"nodes": [{"name": "A", "object": {"type": "box", "height": "tall"}}]})";
  const ProgramRun run = RunHost("--scene '" + (root / "bad.json").string() + "'", root);
  EXPECT_EQ(run.status, 2);
  // The reader's message must reach the error output with the file's name and the place in it, as
  // in the table of faulty descriptions.
  EXPECT_NE(run.err.find("bad.json: nodes[0] (A).object.height: expects a number"), std::string::npos) << run.err;
  // A missing saved scene takes the other way into the program, through --load, and must end with
  // the same status 2. The quote after the file name in the expected text is part of that message.
  const ProgramRun missing = RunHost("--load '" + (root / "none.vrs").string() + "'", root);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.vrs': cannot open the file: No such file or directory"), std::string::npos) << missing.err;
}

}  // namespace
