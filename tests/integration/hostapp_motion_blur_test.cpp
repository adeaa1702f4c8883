// Motion blur in the host program's picture: a scattered instance whose source moves smears
// along the motion, a scene where nothing moves renders the same with and without it, and
// faulty shutters and transform keys are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/png_image.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

namespace fs = std::filesystem;

// One crate scattered on a tiny hidden patch at the origin, seen from straight above (image
// right is world +X, about 2.7 pixels a unit at the crate's top). The crate's source node
// moves 4 units a frame along +X, far out of view.
constexpr const char* kMovingScene = R"({"nodes": [
  {"name": "Patch", "hidden": true, "object": {"type": "plane", "length": 0.01, "width": 0.01}},
  {"name": "Crate", "keys": [{"frame": -1, "position": [-4, 1000, 0]}, {"frame": 1, "position": [4, 1000, 0]}],
   "object": {"type": "box", "length": 2, "width": 2, "height": 2}, "material": {"diffuse": [0.9, 0.1, 0.1]}},
  {"name": "Scatter", "object": {"class": "Verrandor", "params": {
    "Node_Mesh": "Patch", "ScatterObjectsNodeList": ["Crate"], "Count": 1, "Seed": 3}}},
  {"name": "View", "position": [0, 0, 50], "object": {"type": "camera", "fov": 30}}
]})";

// Boxes scattered on a ground that does not move.
constexpr const char* kStillScene = R"({"nodes": [
  {"name": "Ground", "object": {"type": "plane", "length": 60, "width": 60}, "material": {"diffuse": [0.2, 0.5, 0.2]}},
  {"name": "Crate", "position": [0, 0, -100], "object": {"type": "box", "length": 3, "width": 3, "height": 3},
   "material": {"diffuse": [0.8, 0.3, 0.1]}},
  {"name": "Scatter", "object": {"class": "Verrandor", "params": {
    "Node_Mesh": "Ground", "ScatterObjectsNodeList": ["Crate"], "Count": 60, "Seed": 3}}},
  {"name": "View", "position": [0, -70, 60], "rotation": [50, 0, 0], "object": {"type": "camera", "fov": 60}}
]})";

class HostMotionBlur : public FreshHost {
 protected:
  std::string Scene(const char* text, const std::string& name) {
    const std::string path = (root / name).string();
    std::ofstream(path) << text;
    return "--vray 'V-Ray Adv 2.30.01' --scene '" + path + "' ";
  }
  PngImage Render(const std::string& scene, const std::string& picture, const std::string& more) {
    ProgramRun run = RunHost(scene + "--render '" + (root / picture).string() + "' --render-size 64x64 " + more, root);
    EXPECT_EQ(run.status, 0) << run.err;
    PngImage png;
    std::string error;
    EXPECT_TRUE(ReadPngFile((root / picture).string(), png, error)) << error;
    return png;
  }
  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// How much redder than blue the pixel at (x, 32) is: the crate is red.
int Redness(const PngImage& png, int x) {
  const uint8_t* p = &png.rgba[(static_cast<size_t>(32) * png.width + static_cast<size_t>(x)) * 4];
  return int(p[0]) - int(p[2]);
}

TEST_F(HostMotionBlur, AnInstanceMovingAlongXSmearsTowardX) {
  const std::string scene = Scene(kMovingScene, "moving.json");
  const PngImage still = Render(scene, "still.png", "--samples 4");
  const PngImage blurred = Render(scene, "blurred.png", "--samples 4 --motion-blur 0,1");
  ASSERT_EQ(blurred.width, 64);
  // At rest the crate covers the middle (x = 32, world 0) and neither side 3 units away, which
  // show the background, as the left edge of the picture does.
  const int background = Redness(still, 2);
  EXPECT_GT(Redness(still, 32), background + 50);
  EXPECT_EQ(Redness(still, 40), background);
  EXPECT_EQ(Redness(still, 24), background);
  // Over the shutter it moves 4 units to +X: 3 units right of its rest it shows for part of
  // the shutter, 3 units left of it never.
  EXPECT_GT(Redness(blurred, 40), background + 30);
  EXPECT_EQ(Redness(blurred, 24), background);
}

TEST_F(HostMotionBlur, AStillSceneRendersTheSameWithAndWithoutMotionBlur) {
  const std::string scene = Scene(kStillScene, "still.json");
  Render(scene, "off.png", "--samples 2");
  Render(scene, "on.png", "--samples 2 --motion-blur -0.5,0.5");
  EXPECT_EQ(Bytes(root / "off.png"), Bytes(root / "on.png"));
}

TEST_F(HostMotionBlur, FaultyShuttersAndKeysAreRefused) {
  const std::string still = Scene(kStillScene, "still.json");
  const std::string picture = "--render '" + (root / "p.png").string() + "' ";
  int scenes = 0;
  const auto withKeys = [&](const std::string& keys) {
    return Scene((std::string(R"({"nodes": [{"name": "Box", "object": {"type": "box"}, )") + keys + "}]}").c_str(),
                 "keys" + std::to_string(++scenes) + ".json");
  };
  const struct {
    std::string arguments;
    const char* message;
  } cases[] = {
      {still + picture + "--motion-blur 0.5", "--motion-blur takes OPEN,CLOSE in frames from -1 to 1"},
      {still + picture + "--motion-blur 0.5,0.5", "OPEN before CLOSE"},
      {still + picture + "--motion-blur 0,2", "--motion-blur takes OPEN,CLOSE"},
      {still + picture + "--motion-blur a,b", "--motion-blur takes OPEN,CLOSE"},
      {still + "--motion-blur 0,1", "go with --render FILE.png"},
      {"--mentalray --scene '" + (root / "still.json").string() + "' " + picture + "--motion-blur 0,1",
       "--motion-blur renders through the V-Ray stand-in only"},
      {withKeys(R"("keys": [])"), "nodes[0] (Box).keys: expects a list of keys"},
      {withKeys(R"("keys": [{"position": [1, 2, 3]}])"), "keys[0].frame: needs a whole frame number"},
      {withKeys(R"("keys": [{"frame": 2}, {"frame": 1}])"), "keys[1].frame: keys go in ascending frames"},
      {withKeys(R"("keys": [{"frame": 0, "spin": 1}])"), "spin"},
      {withKeys(R"("position": [0, 0, 0], "keys": [{"frame": 0}])"), "give \"keys\" or \"position\", not both"},
      {withKeys(R"("keys": [{"frame": 0, "scale": 1e30}, {"frame": 1, "scale": [1, 1e30, 1e30]}])"), ""},
  };
  for (const auto& c : cases) {
    ProgramRun run = RunHost(c.arguments, root);
    if (*c.message == '\0') continue;  // only that it ends
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
  }
}

}  // namespace
