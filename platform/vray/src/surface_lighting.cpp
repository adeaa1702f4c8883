#include "surface_lighting.h"

#include <algorithm>
#include <cmath>

#include "vray/ray_server.h"

namespace VUtils {

namespace {
Color Mix(const Color& a, const Color& b, float t) { return a * (1.0f - t) + b * t; }

// How far a shadow ray starts off the surface: enough to leave the hit face behind at the
// point's distance from the origin, in float precision.
double ShadowOffset(const DVector& p) {
  const double largest = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), 1.0});
  return largest * 2e-5;
}

bool SunVisible(VRayContext& rc, const Vector& toSun) {
  const Vector side = rc.rayresult.gNormal % rc.viewDir > 0.0f ? -rc.rayresult.gNormal : rc.rayresult.gNormal;
  RSRay shadow;
  shadow.p = rc.rayresult.wpoint + side * static_cast<float>(ShadowOffset(rc.rayresult.wpoint));
  shadow.dir = toSun;
  shadow.time = 0.0f;
  return !rc.core->getRayServer()->isOccluded(shadow);
}
}  // namespace

Color LightSurface(VRayContext& rc, const Color& reflectance) {
  const SkyLight& light = rc.core->getFrameData()->light;
  const Vector n = rc.shadingNormal;
  const Color sky = Mix(light.groundColor, light.skyColor, std::clamp(0.5f + 0.5f * n.z, 0.0f, 1.0f));
  const float cosSun = n % light.sunDirection;
  const bool lit = cosSun > 0.0f && SunVisible(rc, light.sunDirection);
  return reflectance * (lit ? sky + light.sunColor * cosSun : sky);
}

Color SkyColor(const SkyLight& light, const Vector& direction) {
  const float up = direction.Normalize().z;
  if (up < 0.0f) return Mix(light.horizonColor, light.groundColor, std::min(1.0f, -up * 4.0f));
  return Mix(light.horizonColor, light.zenithColor, std::sqrt(up));
}

}  // namespace VUtils
