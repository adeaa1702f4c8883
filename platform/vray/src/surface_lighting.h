#pragma once
// The ray tracer's sky and sun (trace/lights.h) at the hit of a ray context, with shadow rays
// through the renderer's ray server.
#include "host/color.h"
#include "trace/lights.h"
#include "vray/ray_context.h"

namespace VUtils {

// The colour of a surface of the given reflectance at the hit of rc.
Color LightSurface(VRayContext& rc, const Color& reflectance);

}  // namespace VUtils
