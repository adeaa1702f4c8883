/*
 * Shades a packet of camera rays: it intersects them together, gives misses the sky's colour, and
 * lights each hit with the reflectance of its instance's look. Shadow rays come back through this
 * object, which is passed on as the shadow test.
 */
#include "trace/instance_shader.h"

namespace trace {

void InstanceShader::shade(int /*threadIndex*/, const Ray* rays, int count, Color* colours) {
  Hit hits[kPacketSize];
  scene.intersect(rays, count, hits);
  for (int i = 0; i < count && i < kPacketSize; ++i) {
    const Hit& hit = hits[i];
    if (hit.instance < 0) {
      colours[i] = SkyColor(light, rays[i].dir);
      continue;
    }
    SurfaceHit surface;
    surface.instance = hit.instance;
    surface.face = hit.face;
    surface.u = hit.u;
    surface.v = hit.v;
    surface.viewDir = rays[i].dir.Normalize();
    surface.point = rays[i].origin + rays[i].dir * hit.t;
    const Vector normal = scene.instanceTransform(hit.instance).transformNormal(hit.meshNormal).Normalize();
    // viewDir runs towards the surface, so a positive product means the normal faces away from the
    // viewer.
    surface.normal = normal % surface.viewDir > 0.0f ? -normal : normal;
    const size_t index = static_cast<size_t>(hit.instance);
    // Instances beyond the list of looks take the fallback.
    const InstanceLook& look = index < looks.size() ? looks[index] : fallback;
    const Color reflectance = look.shade ? look.shade(surface) : look.colour;
    colours[i] = LightSurface(light, SurfacePoint{surface.point, normal, surface.normal, surface.viewDir}, reflectance,
                              *this);
  }
}

}  // namespace trace
