// Per-instance colour in a render: the colour-variation map, looked up in the V-Ray connector
// the host loaded, gives the scattered copies of one source different colours.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/png_image.h"
#include "support/fresh_host.h"
#include "support/run_host.h"

namespace {

// Boxes on a black plane, seen from straight above; the boxes' material is a map that gives
// each box red or blue, times a white constant through the mask map.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Ground", "object": {"type": "plane", "length": 100, "width": 100}, "material": {"diffuse": [0, 0, 0]}},
  {"name": "Crate", "position": [0, 0, -100], "object": {"type": "box", "length": 4, "width": 4, "height": 1},
   "material": {"diffuseMap": {"class": "VerrandorMask", "params": {
     "Texture1": {"class": "Constant", "params": {"color": [1, 1, 1]}},
     "Texture2": {"class": "VerrandorTexture", "params": {
       "Color": [[1, 0, 0], [0, 0, 1]], "Amount": [1, 1], "Mix_Contrast": 1000}}}}}},
  {"name": "Scatter", "object": {"class": "Verrandor", "params": {
    "Node_Mesh": "Ground", "ScatterObjectsNodeList": ["Crate"], "Count": 40, "Seed": 9}}},
  {"name": "Above", "position": [0, 0, 120], "object": {"type": "camera", "fov": 40}}
]})";

class ColourVariationRender : public FreshHost {};

TEST_F(ColourVariationRender, CopiesOfOneSourceShowDifferentColours) {
  std::ofstream(root / "scene.json") << kScene;
  const std::string picture = (root / "colours.png").string();
  const ProgramRun run = RunHost("--vray 'V-Ray Adv 2.30.01' --scene scene.json --render '" + picture +
                                     "' --render-size 96x96 --samples 1",
                                 root);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  PngImage png;
  std::string error;
  ASSERT_TRUE(ReadPngFile(picture, png, error)) << error;
  int red = 0, blue = 0, other = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
      if (p[0] > 40 && p[0] > 4 * (p[1] + p[2]))
        ++red;
      else if (p[2] > 40 && p[2] > 4 * (p[0] + p[1]))
        ++blue;
      else if (p[0] > 40 && p[1] > 40)
        ++other;
    }
  // Both colours show on boxes; no box is red from a missing connector function and blue.
  EXPECT_GT(red, 30);
  EXPECT_GT(blue, 30);
  EXPECT_EQ(other, 0) << "no pixel mixes the two colours into something light";
}

}  // namespace
