// Rendering a small scene: material colours and texture maps through the ray context, sky
// light, the sun's shadows, the picture and its PNG file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "host/host_maps.h"
#include "host/host_testing.h"
#include "host/png_image.h"
#include "vray_scene_support.h"

namespace {

using namespace VUtils;
using vray_test::ShadeToward;

// The eye stands as far back as it is high and looks down at 45 degrees, so it sees the box's top
// and the ground around it.
const Point3 kEye(0, -60, 60);

// The scene is a mostly green ground with a mostly red box on it. Tests therefore tell surfaces
// apart by which colour channel leads, not by exact values, which also depend on the lights.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_testing::ResetHost();
    GetCOREInterface()->Log()->SetEcho(false);
    vray_test::AddGround(100, vray_test::StandardMaterial(Color(0.2f, 0.6f, 0.2f)));
    vray_test::AddBox(10, Point3(), vray_test::StandardMaterial(Color(0.8f, 0.1f, 0.1f)));
    settings.width = 48;
    settings.height = 36;
    settings.subdivs = 1;
    settings.camera = RenderCamera::LookAt(kEye, Point3(0, 0, 0), 1.0f);
  }
  void TearDown() override { host_testing::ResetHost(); }

  RenderSettings settings;
};

TEST_F(RenderTest, SurfacesShowTheirMaterialLitBySkyAndSunWithShadows) {
  // The calls go in this order: renderBegin, then frameBegin, then shading through the core, then
  // frameEnd. Shading happens only between the last two.
  VRayRenderer renderer(settings);
  renderer.renderBegin(0);
  std::string error;
  ASSERT_TRUE(renderer.frameBegin(0, error)) << error;
  const Color boxTop = ShadeToward(renderer.core(), kEye, Point3(0, 0, 10));
  // The box's red is 8 times its green and blue (0.8 to 0.1); asking for 3 times leaves room for
  // the tint of the sky and sun.
  EXPECT_GT(boxTop.r, 3 * boxTop.g);
  EXPECT_GT(boxTop.r, 3 * boxTop.b);

  // The sun shines from +X, -Y, above: the box shadows the ground on its -X, +Y side.
  const Color lit = ShadeToward(renderer.core(), kEye, Point3(20, -20, 0));
  // The eye's line to this point has reached x = -6.7 by the time it is down to the box's height
  // of 10, so it passes beside the box and lands on the ground.
  const Color shadowed = ShadeToward(renderer.core(), kEye, Point3(-8, 8, 0));
  EXPECT_GT(lit.g, 2 * lit.r);
  EXPECT_GT(shadowed.g, 2 * shadowed.r);
  // Both points have the same material, so the difference in green comes from the light that
  // reaches them.
  EXPECT_GT(lit.g, 2 * shadowed.g);
  EXPECT_GT(shadowed.g, 0.0f);  // the sky still lights it
  renderer.frameEnd();
}

TEST_F(RenderTest, DiffuseMapsAreEvaluatedThroughTheRayContext) {
  // A checker on the ground: 2 x 2 cells over its UVs, colour 1 in the (-X, -Y) cell.
  Texmap* checker = static_cast<Texmap*>(GetCOREInterface()->CreateInstance(TEXMAP_CLASS_ID, CHECKER_MAP_CLASS_ID));
  checker->GetParamBlock(0)->SetValue(0, 0, Color(1, 1, 0));
  checker->GetParamBlock(0)->SetValue(1, 0, Color(0, 0, 1));
  // The ground is found by the name the host gave it, which depends on SetUp resetting the host
  // before it adds the plane.
  INode* ground = GetCOREInterface()->GetINodeByName(_M("Plane001"));
  ASSERT_NE(ground, nullptr);
  // The map is put in the material before the renderer begins, so it is part of the scene that the
  // frame is built from.
  ground->GetMtl()->SetSubTexmap(0, checker);

  VRayRenderer renderer(settings);
  renderer.renderBegin(0);
  std::string error;
  ASSERT_TRUE(renderer.frameBegin(0, error)) << error;
  // On a ground 100 wide each cell is 50 wide, so (-25,-25) and (25,-25) are the centres of two
  // neighbouring cells, away from the cell borders and the box.
  const Color yellow = ShadeToward(renderer.core(), kEye, Point3(-25, -25, 0));
  const Color blue = ShadeToward(renderer.core(), kEye, Point3(25, -25, 0));
  EXPECT_GT(yellow.r, 4 * yellow.b);
  EXPECT_GT(blue.b, 4 * blue.r);
  renderer.frameEnd();
}

TEST_F(RenderTest, APictureOfTheSceneWrittenAsPng) {
  settings.threads = 3;
  // This camera is lower and looks almost level, so that the picture has sky above the box as well
  // as ground below it.
  settings.camera = RenderCamera::LookAt(Point3(0, -70, 20), Point3(0, 0, 8), 1.0f);
  VRayRenderer renderer(settings);
  renderer.renderBegin(0);
  RenderImage image;
  std::string error;
  ASSERT_TRUE(renderer.renderFrame(0, image, error)) << error;
  ASSERT_EQ(image.width, 48);
  ASSERT_EQ(image.height, 36);
  // Row 0 is the top of the picture: row 2 is sky, row 20 in the middle column is the box, and row
  // 33 at the left is ground.
  const Color sky = image.at(24, 2), box = image.at(24, 20), ground = image.at(2, 33);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(box.r, box.g);
  EXPECT_GT(ground.g, ground.r);
  for (const Color& c : image.pixels) ASSERT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b));

  const std::string path = (std::filesystem::temp_directory_path() / ("vray-render-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(WriteRenderImagePng(image, path, error)) << error;
  PngImage png;
  ASSERT_TRUE(ReadPngFile(path, png, error)) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(png.width, 48);
  EXPECT_EQ(png.height, 36);
  // This is the box pixel checked above, (24, 20). At four bytes a pixel in rows of 48 it starts
  // at byte (20 * 48 + 24) * 4 = 3936, with red first and green next.
  const uint8_t* boxPixel = &png.rgba[(20 * 48 + 24) * 4];
  EXPECT_GT(boxPixel[0], boxPixel[1]);
}

TEST_F(RenderTest, PicturesDoNotDependOnTheNumberOfThreads) {
  RenderImage one, many;
  std::string error;
  for (auto [threads, image] : {std::pair{1, &one}, std::pair{5, &many}}) {
    settings.threads = threads;
    // The renderer takes the settings when it is constructed, so each thread count gets a renderer
    // of its own over the same scene.
    VRayRenderer renderer(settings);
    renderer.renderBegin(0);
    ASSERT_TRUE(renderer.renderFrame(0, *image, error)) << error;
  }
  // The colours are compared exactly, without a tolerance, so a pixel may not depend on which
  // thread computes it or in what order.
  EXPECT_EQ(one.pixels, many.pixels);
}

// Rays beyond about 1.8e18 in any coordinate stop the ray tracer: a camera whose rays would
// start there is refused before the frame begins, with the reason.
TEST_F(RenderTest, CamerasWhoseRaysTheRayTracerCannotTakeAreRefusedBeforeTheFrame) {
  // The camera itself is only 100 up, so the width decides how far out the rays start: half of
  // 4e18 puts the outermost at 2e18, past the limit, while a width of 200 stays well inside.
  auto orthographic = [](float width) {
    RenderCamera camera = RenderCamera::LookAt(Point3(0, 0, 100), Point3(0, 0, 0), 1.0f);
    camera.orthographic = true;
    camera.orthographicWidth = width;
    return camera;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The distances lie on both sides of the limit: 1.85e18 is just past it and refused, 1e18 is
  // rendered. NaN is tried in the field of view and in the position, since either one spoils the
  // rays.
  const struct {
    const char* what;
    RenderCamera camera;
    const char* reason;  // null: rendered
  } cases[] = {
      {"far above", RenderCamera::LookAt(Point3(0, 0, 1.85e18f), Point3(0, 0, 0), 1.0f), "start 1.85e+18 from the origin"},
      {"far aside", RenderCamera::LookAt(Point3(-3e18f, 0, 0), Point3(0, 0, 0), 1.0f), "start 3e+18 from the origin"},
      {"orthographic, wide", orthographic(4e18f), "start 2e+18 from the origin"},
      {"no field of view", RenderCamera::LookAt(kEye, Point3(0, 0, 0), nan), "the camera's rays are not numbers"},
      {"no position", RenderCamera::LookAt(Point3(nan, 0, 0), Point3(0, 0, 0), 1.0f), "the camera's rays are not numbers"},
      {"within the range", RenderCamera::LookAt(Point3(0, 0, 1e18f), Point3(0, 0, 0), 1.0f), nullptr},
      {"orthographic, within", orthographic(200.0f), nullptr},
  };
  for (const auto& c : cases) {
    settings.camera = c.camera;
    VRayRenderer renderer(settings);
    renderer.renderBegin(0);
    RenderImage image;
    std::string error;
    // The frame has to succeed exactly when the case gives no reason; a refused camera must also
    // name its reason and leave the image without pixels.
    EXPECT_EQ(renderer.renderFrame(0, image, error), c.reason == nullptr) << c.what << ": " << error;
    if (c.reason) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
      EXPECT_TRUE(image.pixels.empty()) << c.what;
    } else {
      ASSERT_EQ(image.pixels.size(), 48u * 36u) << c.what;
    }
  }
}

}  // namespace
