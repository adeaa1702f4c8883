#pragma once
// The light of the renderers: a hemisphere of sky light and one sun whose light a shadow ray
// tests; rays that leave the scene see the sky.
#include "host/color.h"
#include "trace/ray.h"

namespace trace {

// A sky and one sun.
struct SkyLight {
  Vector sunDirection = Vector(0.55f, -0.45f, 0.70f).Normalize();  // towards the sun
  Color sunColor = Color(1.05f, 0.97f, 0.85f);
  Color skyColor = Color(0.42f, 0.52f, 0.68f);    // light from above
  Color groundColor = Color(0.22f, 0.20f, 0.17f);  // light bounced from below
  Color horizonColor = Color(0.80f, 0.86f, 0.93f);  // background at the horizon
  Color zenithColor = Color(0.33f, 0.52f, 0.80f);   // background straight up
};

// A surface point as the light sees it, in world space.
struct SurfacePoint {
  DVector point;
  Vector geometricNormal;  // of the face hit, either side
  Vector normal;           // the shading normal, unit length, facing the viewer
  Vector viewDir;          // the direction of the ray that hit the point
};

// Whether a shadow ray is blocked, asked of the renderer's scene.
class ShadowTest {
 public:
  virtual bool occluded(const Ray& ray) = 0;

 protected:
  ~ShadowTest() = default;
};

// The colour of a surface of the given reflectance at the point.
Color LightSurface(const SkyLight& light, const SurfacePoint& surface, const Color& reflectance, ShadowTest& shadows);
// What a ray sees that hits nothing.
Color SkyColor(const SkyLight& light, const Vector& direction);

}  // namespace trace
