// The host program's picture through the mental ray stand-in: a scene of plain meshes and the
// example terrain rendered through mental ray agree with V-Ray's pictures at the same size and
// camera, and --render with --mentalray alone renders through mental ray.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/png_image.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// A ground, a turned crate with its own material, a pillar without material (its wire colour)
// and a camera that sees sky above the horizon.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Ground", "object": {"type": "plane", "length": 400, "width": 400},
   "material": {"diffuse": [0.2, 0.5, 0.2]}},
  {"name": "Crate", "position": [0, 20, 0], "rotation": [0, 0, 30],
   "object": {"type": "box", "length": 20, "width": 20, "height": 15}, "material": {"diffuse": [0.8, 0.3, 0.1]}},
  {"name": "Pillar", "position": [-30, 40, 0], "object": {"type": "box", "length": 6, "width": 6, "height": 40},
   "wireColor": [40, 60, 200]},
  {"name": "View", "position": [0, -90, 30], "rotation": [80, 0, 0], "object": {"type": "camera", "fov": 60}}
]})";

struct Comparison {
  double sameSky = 0;  // share of pixels both see sky in, or both not
  double close = 0;    // share of pixels within 32 levels in every channel
  double sky = 0;      // share of sky pixels in the first picture
};

// A pixel is sky when it is bluer than it is red by a margin and not dark.
bool IsSky(const uint8_t* p) { return p[2] > p[0] + 30 && p[2] > 150; }

Comparison Compare(const PngImage& a, const PngImage& b) {
  Comparison c;
  const size_t pixels = static_cast<size_t>(a.width) * a.height;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &a.rgba[4 * i];
    const uint8_t* q = &b.rgba[4 * i];
    c.sky += IsSky(p);
    c.sameSky += IsSky(p) == IsSky(q);
    bool near = true;
    for (int k = 0; k < 3; ++k) near = near && std::abs(p[k] - q[k]) <= 32;
    c.close += near;
  }
  c.sky /= pixels;
  c.sameSky /= pixels;
  c.close /= pixels;
  return c;
}

class HostMentalRayRender : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    scene = (root / "scene.json").string();
    std::ofstream(scene) << kScene;
  }
  // The scene (by default the test's own) rendered at 64 x 48.
  PngImage Render(const std::string& renderer, const std::string& name, const std::string& sceneFile = {}) {
    const std::string picture = (root / name).string();
    ProgramRun run = RunHost(renderer + " --scene '" + (sceneFile.empty() ? scene : sceneFile) + "' --render '" +
                                 picture + "' --render-size 64x48",
                             root);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Wrote " + picture + " (64 x 48)"), std::string::npos) << run.out;
    PngImage png;
    std::string error;
    EXPECT_TRUE(ReadPngFile(picture, png, error)) << error;
    return png;
  }
  std::string scene;
};

TEST_F(HostMentalRayRender, PlainMeshesThroughMentalRayAgreeWithVRay) {
  const PngImage mentalRay = Render("--mentalray", "mr.png");
  const PngImage vray = Render("--vray V-Ray", "vray.png");
  ASSERT_EQ(mentalRay.width, 64);
  ASSERT_EQ(vray.width, 64);
  const Comparison c = Compare(mentalRay, vray);
  EXPECT_GT(c.sky, 0.1) << "the camera sees sky";
  EXPECT_LT(c.sky, 0.9) << "and the ground";
  EXPECT_GE(c.sameSky, 0.99);
  EXPECT_GE(c.close, 0.9);
}

TEST_F(HostMentalRayRender, MentalRayAloneRendersAndReportsWhatItTranslated) {
  const std::string picture = (root / "p.png").string();
  ProgramRun run = RunHost("--mentalray --scene '" + scene + "' --render '" + picture + "' --render-size 16x12", root);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Frame 0: 3 objects and 0 geometry shaders translated; 3 placements of 3 meshes traced"),
            std::string::npos)
      << run.out;
}

}  // namespace

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The example terrain with its files named by full path, its boulder taken from `boulder`.
std::string TerrainScene(const std::string& boulder) {
  std::string scene = ReadText(VERRANDOR_SOURCE_DIR "/examples/terrain_forest.json");
  ReplaceAll(scene, R"({"class": "VRayProxy", "params": {"fileName": "terrain/rock.vrmesh", "scale": 1.0}})", boulder);
  ReplaceAll(scene, "\"terrain/", "\"" VERRANDOR_SOURCE_DIR "/examples/terrain/");
  return scene;
}

}  // namespace

// The example terrain through mental ray shows what V-Ray shows: the same instances,
// materials, light and per-instance colours. Mental ray cannot read the V-Ray mesh file of the
// boulders: its scene takes a mental ray proxy of the mesh that file was made from.
TEST_F(HostMentalRayRender, TheExampleTerrainThroughMentalRayAgreesWithVRay) {
  std::ofstream(scene) << TerrainScene(R"({"type": "obj", "file": "terrain/rock.obj"})");
  const std::string proxy = (root / "rock.mib").string();
  ProgramRun written = RunHost("--mentalray --scene '" + scene + "' --write-mesh-proxy Boulder '" + proxy + "'", root);
  ASSERT_EQ(written.status, 0) << written.out << written.err;
  const std::string terrain =
      TerrainScene(R"({"class": "mrProxy", "params": {"fileName": ")" + proxy + R"(", "scale": 1.0}})");
  ASSERT_NE(terrain.find("mrProxy"), std::string::npos);
  std::ofstream(scene) << terrain;
  const PngImage mentalRay = Render("--mentalray", "terrain_mr.png");
  const PngImage vray =
      Render("--vray V-Ray", "terrain_vray.png", VERRANDOR_SOURCE_DIR "/examples/terrain_forest.json");
  ASSERT_EQ(mentalRay.rgba.size(), vray.rgba.size());
  const Comparison c = Compare(mentalRay, vray);
  EXPECT_GE(c.sameSky, 0.99);
  EXPECT_GE(c.close, 0.9);

  // The same terrain with every copy's colour mix reduced to its first colour (white): where
  // the two pictures differ are the copies, and the ratio of the two pictures there is each
  // copy's own colour, which differs from copy to copy.
  std::string uniform = terrain;
  ReplaceAll(uniform, "\"Amount\": [3, 1, 1, 1]", "\"Amount\": [1, 0, 0, 0]");
  ReplaceAll(uniform, "\"Amount\": [4, 2, 2, 1.5, 0.7]", "\"Amount\": [1, 0, 0, 0, 0]");
  ASSERT_NE(uniform, terrain);
  std::ofstream(scene) << uniform;
  const PngImage white = Render("--mentalray", "terrain_white.png");
  ASSERT_EQ(white.rgba.size(), mentalRay.rgba.size());
  std::vector<double> blueToRed;  // of the copies' colours, pixel by pixel
  for (size_t i = 0; i < mentalRay.rgba.size(); i += 4) {
    const uint8_t* p = &mentalRay.rgba[i];
    const uint8_t* w = &white.rgba[i];
    if (std::abs(p[0] - w[0]) + std::abs(p[1] - w[1]) + std::abs(p[2] - w[2]) < 6) continue;
    if (p[0] < 12 || p[2] < 12 || w[0] < 12 || w[2] < 12) continue;
    blueToRed.push_back((double(p[2]) / w[2]) / (double(p[0]) / w[0]));
  }
  ASSERT_GE(blueToRed.size(), 50u) << "the copies cover the picture";
  std::sort(blueToRed.begin(), blueToRed.end());
  const double low = blueToRed[blueToRed.size() / 10], high = blueToRed[blueToRed.size() * 9 / 10];
  EXPECT_GT(high / low, 1.5) << "one colour for all copies";
}
