// The mental ray stand-in's frame renderer: placements of objects and of geometry shaders'
// results, material colours, the sky of an empty scene and what it leaves out.
#include "mr/frame_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mr/renderer.h"
#include "mr/shader.h"
#include "trace/lights.h"

namespace {

miParameter* Declare(miParam_type type, const char* name) {
  return mi_api_parameter_decl(type, mi_mem_int_strdup(name), 0);
}

void DeclareShader(const char* name, std::initializer_list<std::pair<miParam_type, const char*>> params,
                   miParam_type result) {
  miParameter* list = nullptr;
  for (const auto& [type, parameter] : params) list = mi_api_parameter_append(list, Declare(type, parameter));
  miFunction_decl* declaration = mi_api_funcdecl_begin(Declare(result, "result"), mi_mem_int_strdup(name), list);
  ASSERT_NE(declaration, nullptr);
  declaration->version = 1;
  mi_api_funcdecl_end();
}

bool Value(const char* parameter, miParam_type type, void* value) {
  return mi_api_parameter_name(mi_mem_int_strdup(parameter)) && mi_api_parameter_value(type, value, nullptr, nullptr);
}

enum class Seen { Sky, Red, Blue, Green, Grey };

const char* Named(Seen seen) {
  switch (seen) {
    case Seen::Sky: return "sky";
    case Seen::Red: return "red";
    case Seen::Blue: return "blue";
    case Seen::Green: return "green";
    case Seen::Grey: return "grey";
  }
  return "?";
}

class MrFrame : public testing::Test {
 protected:
  void SetUp() override {
    mr::ResetDatabase();
    ASSERT_TRUE(mr::LinkLibrary(MR_TEST_SHADERS));
    DeclareShader("TestTint", {{miTYPE_COLOR, "color"}, {miTYPE_SCALAR, "gain"}}, miTYPE_COLOR);
    DeclareShader("TestGeometry", {{miTYPE_INTEGER, "count"}}, miTYPE_GEOMETRY);
  }
  void TearDown() override { mr::ResetDatabase(); }

  // A picture of 40 x 40 pixels looking straight down on X and Y from -10 to 10: half a unit
  // per pixel, +Y up in the picture.
  static mr::FrameSettings Settings() {
    mr::FrameSettings settings;
    settings.width = settings.height = 40;
    settings.threads = 2;
    settings.camera.orthographic = true;
    settings.camera.orthographicWidth = 20.0f;
    settings.camera.tm.SetTrans(Point3(0, 0, 50));
    return settings;
  }
  static Color At(trace::RenderImage& image, float x, float y) {
    return image.at(static_cast<int>((x + 10.0f) * 2.0f), static_cast<int>((10.0f - y) * 2.0f));
  }
  static Color Sky() { return trace::SkyColor(trace::SkyLight{}, trace::Vector(0, 0, -1)); }
  static bool Same(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
  }
  static Seen Classify(const Color& c) {
    if (Same(c, Sky())) return Seen::Sky;
    if (c.r > 3 * c.g && c.r > 3 * c.b) return Seen::Red;
    if (c.b > 3 * c.r && c.b > 3 * c.g) return Seen::Blue;
    if (c.g > 3 * c.r && c.g > 3 * c.b) return Seen::Green;
    // A grey surface takes on some of the light's tint, no more.
    const float low = std::min({c.r, c.g, c.b}), high = std::max({c.r, c.g, c.b});
    if (low > 0 && high < 1.5f * low) return Seen::Grey;
    return static_cast<Seen>(-1);
  }

  static bool ErrorMentions(const std::string& text) {
    for (const mr::Message& message : mr::Messages())
      if (message.severity == mr::Severity::Error && message.text.find(text) != std::string::npos) return true;
    return false;
  }

  // The unit square on X and Y at the origin, as one four-sided polygon.
  static miTag Square(const char* name) {
    mi_api_object_begin(mi_mem_int_strdup(name));
    mi_api_object_group_begin(0.0);
    const miVector corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const miVector& corner : corners) mi_api_vector_xyz_add(&corner);
    for (int k = 0; k < 4; ++k) mi_api_vertex_add(k);
    mi_api_poly_begin_tag(1, 0);
    for (int k = 0; k < 4; ++k) mi_api_poly_index_add(k);
    mi_api_poly_end();
    mi_api_object_group_end();
    return mi_api_object_end();
  }

  // A material list of one TestTint of the colour.
  static miTag Material(miColor colour) {
    mi_api_function_call(mi_mem_int_strdup("TestTint"));
    miScalar gain = 1.0f;
    Value("color", miTYPE_COLOR, &colour);
    Value("gain", miTYPE_SCALAR, &gain);
    const miTag tint = mi_api_function_call_end(0);
    return mi_api_taglist(&tint, 1);
  }

  // An instance scaled by scale and moved to (x, y), of the named item or of the tag.
  static miTag Instance(const char* name, const char* item, miTag tag, float scale, float x, float y,
                        miTag material) {
    miInstance* instance = mi_api_instance_begin(mi_mem_int_strdup(name));
    instance->tm[0] = instance->tm[5] = instance->tm[10] = scale;
    instance->tm[12] = x;
    instance->tm[13] = y;
    mi_matrix_invert(instance->inv_tm, instance->tm);
    instance->material = material;
    return mi_api_instance_end(item ? mi_mem_int_strdup(item) : nullptr, tag, 0);
  }

  struct PixelCase {
    float x, y;
    Seen expected;
  };
  static void ExpectPixels(trace::RenderImage& image, const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases)
      EXPECT_EQ(Named(Classify(At(image, c.x, c.y))), std::string(Named(c.expected))) << "at " << c.x << ", " << c.y;
  }
};

const miColor kRed{0.8f, 0.05f, 0.05f, 1}, kBlue{0.05f, 0.05f, 0.8f, 1}, kGreen{0.05f, 0.8f, 0.05f, 1};

TEST_F(MrFrame, OneObjectUnderSeveralInstancesIsOneMeshPlacedAndColouredByEachInstance) {
  Square("square");
  Instance("big red", "square", 0, 4.0f, -8.0f, -8.0f, Material(kRed));
  Instance("small blue", "square", 0, 2.0f, 4.0f, 3.0f, Material(kBlue));
  Instance("plain", "square", 0, 2.0f, 4.0f, -7.0f, 0);

  const std::string png = (std::filesystem::path(testing::TempDir()) / "mr_frame_two.png").string();
  std::filesystem::remove(png);
  mr::FrameSettings settings = Settings();
  settings.outputPath = png;
  trace::RenderImage image;
  const mr::FrameReport report = mr::RenderFrame(settings, image);
  EXPECT_EQ(report.meshes, 1);
  EXPECT_EQ(report.instances, 3);
  EXPECT_EQ(report.skipped, 0);
  EXPECT_TRUE(report.written);
  EXPECT_TRUE(std::filesystem::exists(png));
  ExpectPixels(image, {
                          {-6.0f, -6.0f, Seen::Red},   // inside the big square [-8, -4]
                          {-4.5f, -4.5f, Seen::Red},
                          {-3.5f, -6.0f, Seen::Sky},   // just past its right edge
                          {5.0f, 4.0f, Seen::Blue},    // inside the small square [4, 6] x [3, 5]
                          {6.5f, 4.0f, Seen::Sky},
                          {5.0f, -6.0f, Seen::Grey},   // no material
                          {0.0f, 0.0f, Seen::Sky},
                      });
  EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;
}

TEST_F(MrFrame, AGeometryShadersResultIsPlacedUnderItsInstance) {
  mi_api_function_call(mi_mem_int_strdup("TestGeometry"));
  miInteger count = 3;
  Value("count", miTYPE_INTEGER, &count);
  const miTag geometry = mi_api_function_call_end(0);
  // The shader's copies of its triangle (0,0) (1,0) (0,1) sit at x = 0, 1, 2; scaled by 3 and
  // moved to (-6, 2) they sit at x = -6, -3, 0.
  Instance("placer", nullptr, geometry, 3.0f, -6.0f, 2.0f, Material(kGreen));

  trace::RenderImage image;
  const mr::FrameReport report = mr::RenderFrame(Settings(), image);
  EXPECT_EQ(report.instances, 3);
  EXPECT_EQ(report.meshes, 1);
  ExpectPixels(image, {
                          {-5.5f, 2.5f, Seen::Green},
                          {-2.5f, 2.5f, Seen::Green},
                          {0.5f, 2.5f, Seen::Green},
                          {3.5f, 2.5f, Seen::Sky},   // no fourth copy
                          {-5.5f, 1.5f, Seen::Sky},  // below the placement
                      });
  EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;

  // A second frame calls the shader again and still places three copies, not six.
  EXPECT_EQ(mr::RenderFrame(Settings(), image).instances, 3);
}

TEST_F(MrFrame, AnEmptyDatabaseRendersTheSkyWithAWarning) {
  const std::string png = (std::filesystem::path(testing::TempDir()) / "mr_frame_empty.png").string();
  mr::FrameSettings settings = Settings();
  settings.outputPath = png;
  trace::RenderImage image;
  const mr::FrameReport report = mr::RenderFrame(settings, image);
  EXPECT_EQ(report.instances, 0);
  EXPECT_TRUE(report.written);
  ASSERT_EQ(image.pixels.size(), 40u * 40u);
  for (const Color& pixel : image.pixels) ASSERT_TRUE(Same(pixel, Sky()));
  ASSERT_EQ(mr::Messages().size(), 1u);
  EXPECT_EQ(mr::Messages()[0].severity, mr::Severity::Warning);
  EXPECT_NE(mr::Messages()[0].text.find("no instances"), std::string::npos);
}

// A placement that cannot be rendered is left out with an error; the others are still drawn.
TEST_F(MrFrame, WhatCannotBeRenderedIsLeftOutWithAnError) {
  struct Case {
    const char* what;
    std::function<void()> add;
    const char* reported;
  };
  const std::vector<Case> cases = {
      {"missing object", [] { Instance("lost", nullptr, 9999, 1.0f, 0, 0, 0); },
       "the object of instance \"lost\" is missing"},
      {"flattened", [] { Instance("flat", "square", 0, 0.0f, 0, 0, 0); },
       "instance \"flat\" has a degenerate transform"},
      {"not a number", [] { Instance("nan", "square", 0, std::nanf(""), 0, 0, 0); },
       "instance \"nan\" has a degenerate transform"},
      {"nothing", [] { Instance("empty", nullptr, 0, 1.0f, 0, 0, 0); }, "instance \"empty\" instances nothing"},
      {"geometry shader without code",
       [] {
         DeclareShader("NoSuchCode", {}, miTYPE_GEOMETRY);
         mi_api_function_call(mi_mem_int_strdup("NoSuchCode"));
         Instance("uncoded", nullptr, mi_api_function_call_end(0), 1.0f, 0, 0, 0);
       },
       "the geometry shader of instance \"uncoded\" failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mr::ResetDatabase();
    ASSERT_TRUE(mr::LinkLibrary(MR_TEST_SHADERS));
    DeclareShader("TestTint", {{miTYPE_COLOR, "color"}, {miTYPE_SCALAR, "gain"}}, miTYPE_COLOR);
    Square("square");
    Instance("kept", "square", 0, 2.0f, 4.0f, 3.0f, Material(kBlue));
    c.add();

    trace::RenderImage image;
    const mr::FrameReport report = mr::RenderFrame(Settings(), image);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(report.instances, 1);
    EXPECT_TRUE(ErrorMentions(c.reported)) << (mr::Messages().empty() ? "" : mr::Messages().front().text);
    ExpectPixels(image, {{5.0f, 4.0f, Seen::Blue}, {0.5f, 0.5f, Seen::Sky}});
  }
}

}  // namespace

namespace {

// A colour shader that shows the texture coordinate of the hit: red = u, blue = v.
miBoolean TextureCoordinate(void* result, miState* state, void*) {
  *static_cast<miColor*>(result) = miColor{state->tex.x, 0.0f, state->tex.y, 1.0f};
  return miTRUE;
}

miTag TagListOfOne(miTag list) { return mr::TagListOf(list).front(); }

// Two triangles of the square [0, 1]² with texture coordinates equal to their corners: the
// lower-right one under material `lower` (0: none), the upper-left one under `upper`.
miTag TexturedSquare(miTag lower, miTag upper) {
  mi_api_object_begin(nullptr);
  mi_api_object_group_begin(0.0);
  const miVector corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (const miVector& corner : corners) mi_api_vector_xyz_add(&corner);
  for (int k = 0; k < 4; ++k) {
    mi_api_vertex_add(k);
    mi_api_vertex_tex_add(k, -1, -1);
  }
  const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int f = 0; f < 2; ++f) {
    mi_api_poly_begin_tag(1, f == 0 ? lower : upper);
    for (const int vertex : triangles[f]) mi_api_poly_index_add(vertex);
    mi_api_poly_end();
  }
  mi_api_object_group_end();
  return mi_api_object_end();
}

}  // namespace

// A hit takes its polygon's material, else its instance's; the material sees the hit's texture
// coordinate.
TEST_F(MrFrame, HitsTakeTheirPolygonsMaterialAndSeeTheirTextureCoordinate) {
  mr::RegisterShader("TextureCoordinate", &TextureCoordinate);
  DeclareShader("TextureCoordinate", {}, miTYPE_COLOR);
  mi_api_function_call(mi_mem_int_strdup("TextureCoordinate"));
  const miTag coordinate = mi_api_function_call_end(0);
  const miTag blue = TagListOfOne(Material(kBlue));
  // Scaled by 8 from (-8, -8): the lower-right triangle shows its texture coordinate, the
  // upper-left one has no material and takes the instance's red.
  Instance("square", nullptr, TexturedSquare(coordinate, 0), 8.0f, -8.0f, -8.0f, Material(kRed));
  Instance("other", nullptr, TexturedSquare(blue, blue), 2.0f, 4.0f, 4.0f, Material(kRed));

  trace::RenderImage image;
  ASSERT_EQ(mr::RenderFrame(Settings(), image).instances, 2);
  ExpectPixels(image, {{-6.0f, -2.0f, Seen::Red}, {5.0f, 5.5f, Seen::Blue}, {5.5f, 4.5f, Seen::Blue}});
  // The pixels' centres (-1.75, -6.25) and (-0.75, -7.25) have (u, v) = (0.78125, 0.21875)
  // and (0.90625, 0.09375). Both are lit alike, so their ratios of red to blue differ as the
  // ratios u / v do.
  const Color a = At(image, -2.0f, -6.0f), b = At(image, -1.0f, -7.0f);
  EXPECT_NEAR((a.r / a.b) / (b.r / b.b), (0.78125f / 0.21875f) / (0.90625f / 0.09375f), 0.005f);
  EXPECT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;
}
