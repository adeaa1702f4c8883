// The host program's picture: a scene rendered through the V-Ray stand-in to PNG, a mesh file
// written from a node and rendered as a scattered mesh proxy, and the faulty render options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/png_image.h"
#include "support/fresh_host.h"
#include "support/run_host.h"
#include "vray/mesh_file.h"

namespace {

namespace fs = std::filesystem;

// Boxes scattered on a plane, seen by a camera from above; the boulder is a mesh proxy of the
// file the test writes first.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Ground", "object": {"type": "plane", "length": 60, "width": 60}, "material": {"diffuse": [0.2, 0.5, 0.2]}},
  {"name": "Crate", "position": [0, 0, -100], "object": {"type": "box", "length": 3, "width": 3, "height": 3},
   "material": {"diffuse": [0.8, 0.3, 0.1]}},
  {"name": "Boulder", "position": [0, 10, -100], "object": {"class": "VRayProxy", "params": {"fileName": "crate.vrmesh"}}},
  {"name": "Scatter", "object": {"class": "Verrandor", "params": {
    "Node_Mesh": "Ground", "ScatterObjectsNodeList": ["Crate", "Boulder"], "Count": 60, "Seed": 3}}},
  {"name": "View", "position": [0, -70, 60], "rotation": [50, 0, 0], "object": {"type": "camera", "fov": 60}}
]})";

// Each test gets the scene as a file under its own root, because the program takes a scene by its
// path. A test that needs the mesh proxy has to write crate.vrmesh itself.
class HostRenderImage : public FreshHost {
 protected:
  void SetUp() override {
    // The base set-up goes first, since the path below is built from root.
    FreshHost::SetUp();
    scene = (root / "scene.json").string();
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before a program run opens it.
    std::ofstream(scene) << kScene;
  }
  // The quotes keep the renderer's name, which holds spaces, as one argument. The trailing space
  // lets callers append further options directly.
  std::string Vray() { return "--vray 'V-Ray Adv 2.30.01' --scene '" + scene + "' "; }
  std::string scene;
};

TEST_F(HostRenderImage, RendersTheSceneWithItsScatteredMeshesToPng) {
  const std::string picture = (root / "picture.png").string();
  // This run has to come before the render, because the Boulder node refers to crate.vrmesh. The
  // same scene is loaded here while that file does not exist yet, and the run must still end with
  // status 0.
  ProgramRun made = RunHost(Vray() + "--write-mesh-proxy Crate '" + (root / "crate.vrmesh").string() + "'", root);
  ASSERT_EQ(made.status, 0) << made.err;
  VUtils::MeshFile file((root / "crate.vrmesh").string());
  ASSERT_TRUE(file.load());
  // The box of 3 x 3 x 3 is centred in x and y and stands on z = 0, so its upper corner is (3/2,
  // 3/2, 3). The node's position of z = -100 is absent, as the file holds the mesh in object
  // space.
  EXPECT_EQ(file.getVoxelBBox(0).Max(), Point3(1.5f, 1.5f, 3));

  // Small on purpose: 64 x 48 pixels at 1 sample need 3072 camera rays. Of the 62 primitives
  // expected below, 60 are the Count of Scatter and 2 are single nodes.
  ProgramRun run = RunHost(Vray() + "--render '" + picture + "' --render-size 64x48 --samples 1", root);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Rendering frame 0: 100%"), std::string::npos) << run.out;
  // The instances, the ground and the crate itself.
  EXPECT_NE(run.out.find("Frame 0: 62 mesh primitives of 4 meshes"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Wrote " + picture + " (64 x 48)"), std::string::npos);
  PngImage png;
  std::string error;
  // Decoding the file checks what reached the disk, apart from what the program printed. The size
  // checks below need the decoded image, so a failed read ends the test.
  ASSERT_TRUE(ReadPngFile(picture, png, error)) << error;
  EXPECT_EQ(png.width, 64);
  EXPECT_EQ(png.height, 48);
}

TEST_F(HostRenderImage, FaultyRenderOptionsAreRefused) {
  // This path carries its own quotes, while plain does not and is quoted where a case uses it.
  const std::string picture = "'" + (root / "p.png").string() + "'";
  const std::string plain = (root / "plain.json").string();
  // A scene without a camera, so that a run with a registered renderer gets as far as the camera
  // check.
  std::ofstream(plain) << R"({"nodes": [{"name": "Ground", "object": {"type": "plane"}}]})";
  // Rays are width x height x samples squared. 16384 x 16384 x 16 x 16 gives the 68719476736 of
  // the message. 8192 x 8192 x 4 x 4 would be exactly the limit of 1073741824, so 8193 x 8192
  // exceeds it by one column of 8192 x 16 = 131072 rays.
  const struct {
    std::string arguments;
    const char* message;
  } cases[] = {
      {"--scene '" + plain + "' --render " + picture, "register V-Ray with --vray NAME or mental ray with --mentalray"},
      {"--vray V-Ray --scene '" + plain + "' --render " + picture, "the scene has no camera"},
      {Vray() + "--render " + picture + " --render-size 0x10", "--render-size takes WIDTHxHEIGHT"},
      {Vray() + "--render " + picture + " --render-size 64", "--render-size takes WIDTHxHEIGHT"},
      {Vray() + "--render " + picture + " --samples 17", "--samples takes a whole number from 1 to 16"},
      {Vray() + "--render " + picture + " --render-size 16384x16384 --samples 16",
       "traces 68719476736 camera rays, more than the 1073741824 of one render"},
      {Vray() + "--render " + picture + " --render-size 8193x8192 --samples 4", "more than the 1073741824"},
      {Vray() + "--render " + picture + " --frame x", "--frame takes a frame number"},
      {Vray() + "--frame 3", "go with --render FILE.png"},
      {Vray() + "--render " + picture + " --camera Ground", "\"Ground\" holds no camera"},
      {Vray() + "--render " + picture + " --camera Nobody", "no node is named \"Nobody\""},
      {Vray() + "--render '" + (root / "no" / "p.png").string() + "' --render-size 8x8", "no/p.png: cannot"},
      {Vray() + "--write-mesh-proxy Nobody x.vrmesh", "no node is named \"Nobody\""},
      {Vray() + "--write-mesh-proxy View x.vrmesh", "\"View\" holds no mesh"},
      {Vray() + "--write-mesh-proxy Crate", "needs a node name and a file"},
      {Vray() + "--render", "--render needs a value"},
  };
  for (const auto& c : cases) {
    ProgramRun run = RunHost(c.arguments, root);
    EXPECT_EQ(run.status, 2) << c.arguments;
    // The message may stand anywhere in the error output, so each case lists only the part that
    // tells its fault from the others.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
  }
}

}  // namespace
