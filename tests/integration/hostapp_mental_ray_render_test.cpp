// The host program's picture through the mental ray stand-in: a scene of plain meshes rendered
// through mental ray agrees with the same scene rendered through V-Ray at the same size and
// camera, and --render with --mentalray alone renders through mental ray.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/png_image.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// A ground, a turned crate with its own material, a pillar without material (its wire colour)
// and a camera that sees sky above the horizon.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Ground", "object": {"type": "plane", "length": 400, "width": 400}, "material": {"diffuse": [0.2, 0.5, 0.2]}},
  {"name": "Crate", "position": [0, 20, 0], "rotation": [0, 0, 30], "object": {"type": "box", "length": 20, "width": 20, "height": 15},
   "material": {"diffuse": [0.8, 0.3, 0.1]}},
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
  PngImage Render(const std::string& renderer, const std::string& name) {
    const std::string picture = (root / name).string();
    ProgramRun run = RunHost(renderer + " --scene '" + scene + "' --render '" + picture + "' --render-size 64x48", root);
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
