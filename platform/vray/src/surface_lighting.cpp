/*
 * Lights the hit held in a ray context by handing its point, normals and view direction to the ray
 * tracer's light code. That code asks for shadows through an adapter, which turns each of its rays
 * into one for the renderer's ray server.
 */
#include "surface_lighting.h"

#include "vray/ray_server.h"
#include "vray/vray_core.h"

namespace VUtils {

namespace {
class RayServerShadows final : public trace::ShadowTest {
 public:
  explicit RayServerShadows(RayServer& rayServer) : rayServer(rayServer) {}
  bool occluded(const trace::Ray& ray) override {
    RSRay shadow;
    shadow.p = ray.origin;
    shadow.dir = ray.dir;
    shadow.tmin = ray.tmin;
    shadow.tmax = ray.tmax;
    // Carries the time along so that moving geometry is tested where it stood for this ray.
    shadow.time = ray.time;
    return rayServer.isOccluded(shadow);
  }

 private:
  RayServer& rayServer;
};
}  // namespace

Color LightSurface(VRayContext& rc, const Color& reflectance) {
  RayServerShadows shadows(*rc.core->getRayServer());
  const trace::SurfacePoint surface{rc.rayresult.wpoint, rc.rayresult.gNormal, rc.shadingNormal, rc.viewDir};
  return trace::LightSurface(rc.core->getFrameData()->light, surface, reflectance, shadows);
}

}  // namespace VUtils
