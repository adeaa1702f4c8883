/*
 * Lights surfaces with a sky gradient and one sun, and colours rays that leave the scene. The sun
 * counts only where the surface faces it and a shadow ray finds nothing in the way.
 */
#include "trace/lights.h"

#include <algorithm>
#include <cmath>

namespace trace {

namespace {
Color Mix(const Color& a, const Color& b, float t) { return a * (1.0f - t) + b * t; }

// How far a shadow ray starts off the surface: enough to leave the hit face behind at the
// point's distance from the origin, in float precision.
double ShadowOffset(const DVector& p) {
  // A point 1000 units out gets an offset of 0.02; the floor of 1 keeps it above zero near the
  // origin.
  const double largest = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), 1.0});
  return largest * 2e-5;
}

bool SunVisible(const SurfacePoint& surface, const Vector& toSun, ShadowTest& shadows) {
  // Starts the ray on the viewer's side, whichever way the face points.
  const Vector side = surface.geometricNormal % surface.viewDir > 0.0f ? -surface.geometricNormal : surface.geometricNormal;
  Ray shadow;
  shadow.origin = surface.point + side * static_cast<float>(ShadowOffset(surface.point));
  shadow.dir = toSun;
  shadow.time = 0.0f;
  return !shadows.occluded(shadow);
}
}  // namespace

Color LightSurface(const SkyLight& light, const SurfacePoint& surface, const Color& reflectance, ShadowTest& shadows) {
  const Vector n = surface.normal;
  // Facing up takes the sky colour, down the ground colour, sideways half of each.
  const Color sky = Mix(light.groundColor, light.skyColor, std::clamp(0.5f + 0.5f * n.z, 0.0f, 1.0f));
  const float cosSun = n % light.sunDirection;
  const bool lit = cosSun > 0.0f && SunVisible(surface, light.sunDirection, shadows);
  return reflectance * (lit ? sky + light.sunColor * cosSun : sky);
}

Color SkyColor(const SkyLight& light, const Vector& direction) {
  const float up = direction.Normalize().z;
  // The ground colour is full from z = -0.25 downwards.
  if (up < 0.0f) return Mix(light.horizonColor, light.groundColor, std::min(1.0f, -up * 4.0f));
  return Mix(light.horizonColor, light.zenithColor, std::sqrt(up));
}

}  // namespace trace
