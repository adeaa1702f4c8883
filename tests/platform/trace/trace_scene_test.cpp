// The ray tracer used straight, as a renderer that is not the V-Ray stand-in uses it: meshes
// and their instances in an Embree scene, hits, and a picture traced in tiles with each
// instance's own colour or shading callback.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "trace/embree_scene.h"
#include "trace/instance_shader.h"
#include "trace/tile_tracer.h"

namespace {

using trace::DVector;
using trace::Transform;
using trace::Vector;

// A square from -1 to 1 in X and Y at Z = 0, as two triangles.
const Vector kSquareVertices[] = {Vector(-1, -1, 0), Vector(1, -1, 0), Vector(1, 1, 0), Vector(-1, 1, 0)};
const int32_t kSquareCorners[] = {0, 1, 2, 0, 2, 3};

Transform Placed(float scale, const DVector& offset) {
  Transform tm;
  for (int a = 0; a < 3; ++a) tm.m[a] = tm.m[a] * scale;
  tm.offs = offset;
  return tm;
}

const Color kRed(0.8f, 0.1f, 0.1f), kBlue(0.1f, 0.1f, 0.8f);

// One square mesh, two instances: twice the size at (-5, 0) and as it is at (5, 3).
class TraceSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const int square = scene.addMesh(kSquareVertices, 4, kSquareCorners, 2);
    big = scene.addInstance(square, &placements[0]);
    small = scene.addInstance(square, &placements[1]);
    std::string error;
    ASSERT_TRUE(scene.commit(error)) << error;
  }

  // A picture of 40 x 40 pixels looking straight down on X and Y from -10 to 10: half a unit
  // per pixel, +Y up in the picture.
  trace::RenderImage Picture(std::vector<trace::InstanceLook> looks) {
    trace::TileSettings settings;
    settings.width = settings.height = 40;
    settings.subdivs = 1;
    settings.threads = 2;
    settings.camera.orthographic = true;
    settings.camera.orthographicWidth = 20.0f;
    settings.camera.tm.SetTrans(Point3(0, 0, 50));
    trace::InstanceShader shader(scene, light, std::move(looks));
    trace::RenderImage image;
    trace::TraceTiles(settings, shader, image);
    return image;
  }
  static Color At(trace::RenderImage& image, float x, float y) {
    return image.at(static_cast<int>((x + 10.0f) * 2.0f), static_cast<int>((10.0f - y) * 2.0f));
  }

  const Transform placements[2] = {Placed(2.0f, DVector(-5, 0, 0)), Placed(1.0f, DVector(5, 3, 0))};
  trace::EmbreeScene scene;
  trace::SkyLight light;
  int big = -1, small = -1;
};

TEST_F(TraceSceneTest, InstancesShareTheirMeshAndHitsNameTheInstanceFaceAndDistance) {
  EXPECT_EQ(scene.meshCount(), 1);
  EXPECT_EQ(scene.instanceCount(), 2);
  struct Case {
    const char* name;
    float x, y;
    int instance;
  };
  const Case cases[] = {
      {"the big square's centre", -5.0f, 0.5f, big},
      {"within the big square only by its scale", -6.5f, 1.5f, big},
      {"the small square", 5.5f, 3.2f, small},
      {"where the mesh lies untransformed", 0.0f, 0.0f, -1},
      {"beside the small square", 6.5f, 3.0f, -1},
  };
  trace::Ray rays[trace::kPacketSize];
  trace::Hit hits[trace::kPacketSize];
  int n = 0;
  for (const Case& c : cases) {
    rays[n].origin = DVector(c.x, c.y, 10);
    rays[n++].dir = Vector(0, 0, -1);
  }
  scene.intersect(rays, n, hits);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].name);
    trace::Hit single;
    EXPECT_EQ(scene.intersect(rays[i], single), cases[i].instance >= 0);
    for (const trace::Hit& hit : {hits[i], single}) {
      EXPECT_EQ(hit.instance, cases[i].instance);
      if (hit.instance < 0) continue;
      EXPECT_FLOAT_EQ(hit.t, 10.0f);
      // The square's first face is the one below its diagonal from (-1, -1) to (1, 1).
      const Vector local = (Vector(cases[i].x, cases[i].y, 0) - scene.instanceTransform(hit.instance).offs.toVector()) /
                           (hit.instance == big ? 2.0f : 1.0f);
      EXPECT_EQ(hit.face, local.x > local.y ? 0 : 1);
    }
    EXPECT_EQ(scene.occluded(rays[i]), cases[i].instance >= 0);
  }
}

TEST_F(TraceSceneTest, BothInstancesAppearWhereTheirTransformsPlaceThemInTheirOwnColours) {
  trace::RenderImage image = Picture({{kRed, {}}, {kBlue, {}}});
  ASSERT_EQ(image.width, 40);
  ASSERT_EQ(image.height, 40);
  const Color sky = trace::SkyColor(light, Vector(0, 0, -1));
  for (const auto& [x, y] : {std::pair{-5.0f, 0.5f}, {-6.5f, 1.5f}, {-3.5f, -1.5f}}) {
    const Color c = At(image, x, y);
    EXPECT_GT(c.r, 3 * c.b) << x << ", " << y;
    EXPECT_GT(c.r, 3 * c.g) << x << ", " << y;
  }
  for (const auto& [x, y] : {std::pair{5.0f, 3.0f}, {4.5f, 2.5f}, {5.5f, 3.5f}}) {
    const Color c = At(image, x, y);
    EXPECT_GT(c.b, 3 * c.r) << x << ", " << y;
    EXPECT_GT(c.b, 3 * c.g) << x << ", " << y;
  }
  for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {5.0f, -3.0f}, {-8.0f, 5.0f}, {7.0f, 3.0f}})
    EXPECT_EQ(At(image, x, y), sky) << x << ", " << y;
}

TEST_F(TraceSceneTest, ACallbackGivesTheColourAtEachHitOfItsInstance) {
  std::atomic<int> calls{0}, misplaced{0};
  trace::InstanceLook shaded;
  shaded.shade = [&](const trace::SurfaceHit& hit) {
    ++calls;
    const bool onSmall = hit.instance == small && hit.point.x >= 4.0 && hit.point.x <= 6.0 && hit.point.y >= 2.0 &&
                         hit.point.y <= 4.0 && hit.point.z == 0.0 && hit.normal == Vector(0, 0, 1);
    if (!onSmall) ++misplaced;
    return Color(0.1f, 0.8f, 0.1f);
  };
  trace::RenderImage image = Picture({{kRed, {}}, shaded});
  EXPECT_GT(calls.load(), 0);
  EXPECT_EQ(misplaced.load(), 0);
  const Color green = At(image, 5.0f, 3.0f), red = At(image, -5.0f, 0.5f);
  EXPECT_GT(green.g, 3 * green.r);
  EXPECT_GT(red.r, 3 * red.g);
}

}  // namespace
