#pragma once
// The light of the stand-in renderer: a hemisphere of sky light and one sun whose light a
// shadow ray tests; rays that leave the scene see the sky.
#include "host/color.h"
#include "vray/ray_context.h"
#include "vray/vray_core.h"

namespace VUtils {

// The colour of a surface of the given reflectance at the hit of rc.
Color LightSurface(VRayContext& rc, const Color& reflectance);
// What a ray sees that hits nothing.
Color SkyColor(const SkyLight& light, const Vector& direction);

}  // namespace VUtils
