// Motion over the shutter and the other kinds of geometry in the ray tracer: instances and
// meshes that move between two keys, round segments and spheres, and the ray times of a
// picture's samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "trace/embree_scene.h"
#include "trace/tile_tracer.h"

namespace {

using trace::DVector;
using trace::Transform;
using trace::Vector;

const Vector kSquare[] = {Vector(-1, -1, 0), Vector(1, -1, 0), Vector(1, 1, 0), Vector(-1, 1, 0)};
const Vector kSquareMovedUp[] = {Vector(-1, 9, 0), Vector(1, 9, 0), Vector(1, 11, 0), Vector(-1, 11, 0)};
const int32_t kCorners[] = {0, 1, 2, 0, 2, 3};

Transform At(double x) {
  Transform tm;
  tm.offs = DVector(x, 0, 0);
  return tm;
}

// Whether a ray straight down onto (x, y) at the time hits, and which instance.
int InstanceBelow(const trace::EmbreeScene& scene, double x, double y, float time) {
  trace::Ray ray;
  ray.origin = DVector(x, y, 5);
  ray.dir = Vector(0, 0, -1);
  ray.time = time;
  trace::Hit hit;
  return scene.intersect(ray, hit) ? hit.instance : -1;
}

// Instance 0 moves its square from x = 0 to x = 20; instance 1 stays at x = -20 with a
// square that moves its vertices from y = 0 to y = 10.
TEST(TraceMotion, MovingInstancesAndMeshesAreWhereTheRaysTimePutsThem) {
  trace::EmbreeScene scene;
  const int square = scene.addMesh(kSquare, 4, kCorners, 2);
  const int rising = scene.addMovingMesh(kSquare, kSquareMovedUp, 4, kCorners, 2);
  const Transform open = At(0), close = At(20), aside = At(-20);
  scene.addMovingInstance(square, &open, &close);
  scene.addInstance(rising, &aside);
  std::string error;
  ASSERT_TRUE(scene.commit(error)) << error;
  const struct {
    float time;
    double movedX, risenY;
  } cases[] = {{0.0f, 0, 0}, {0.25f, 5, 2.5}, {1.0f, 20, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(InstanceBelow(scene, c.movedX + 0.5, 0.5, c.time), 0) << c.time;
    EXPECT_EQ(InstanceBelow(scene, c.movedX - 1.5, 0.5, c.time), -1) << c.time;
    EXPECT_EQ(InstanceBelow(scene, -20.5, c.risenY + 0.5, c.time), 1) << c.time;
    EXPECT_EQ(InstanceBelow(scene, -20.5, c.risenY - 1.5, c.time), -1) << c.time;
  }
}

// Segments of radius 0.5 along X (points 0-1 and 1-2, the second start outside the points
// left out), and two spheres.
TEST(TraceMotion, SegmentsAndSpheresAreHitAsTheirFaces) {
  trace::EmbreeScene scene;
  const Vector points[] = {Vector(0, 0, 0), Vector(2, 0, 0), Vector(4, 0, 0)};
  const float radii[] = {0.5f, 0.5f, 0.5f};
  const int32_t starts[] = {0, 1, 7};
  const Vector centres[] = {Vector(0, 10, 0), Vector(5, 10, 0)};
  const float sphereRadii[] = {1.0f, 2.0f};
  const Transform here;
  scene.addInstance(scene.addCurves(points, radii, 3, starts, 3), &here);
  scene.addInstance(scene.addSpheres(centres, sphereRadii, 2), &here);
  std::string error;
  ASSERT_TRUE(scene.commit(error)) << error;
  const struct {
    double x, y;
    int instance, face;
    float u, t;
  } cases[] = {{0.5, 0, 0, 0, 0.25f, 4.5f}, {3.0, 0, 0, 1, 0.5f, 4.5f}, {0, 10, 1, 0, -1, 4}, {5, 10, 1, 1, -1, 3}};
  for (const auto& c : cases) {
    trace::Ray ray;
    ray.origin = DVector(c.x, c.y, 5);
    ray.dir = Vector(0, 0, -1);
    trace::Hit hit;
    ASSERT_TRUE(scene.intersect(ray, hit)) << c.x;
    EXPECT_EQ(hit.instance, c.instance) << c.x;
    EXPECT_EQ(hit.face, c.face) << c.x;
    if (c.u >= 0) {
      EXPECT_NEAR(hit.u, c.u, 1e-3) << c.x;
    }
    EXPECT_NEAR(hit.t, c.t, 1e-3) << c.x;
  }
}

// The samples of a pixel spread over the shutter, one per stratum, and the next pixel's are
// shifted.
TEST(TraceMotion, ThePixelsSamplesTakeEveryStratumOfTheShutter) {
  const int n = 9;
  std::set<int> strata;
  for (int s = 0; s < n; ++s) {
    const float time = trace::SampleTime(3, 7, s, n);
    ASSERT_GE(time, 0.0f);
    ASSERT_LT(time, 1.0f);
    strata.insert(static_cast<int>(time * n));
  }
  EXPECT_EQ(strata.size(), static_cast<size_t>(n));
  EXPECT_NE(trace::SampleTime(3, 7, 0, n), trace::SampleTime(4, 7, 0, n));
}

}  // namespace
