#pragma once
// Traces a picture in tiles of 32 x 32 pixels on worker threads that take the next tile from
// a shared counter. Camera rays go in packets of eight neighbouring pixels; each hit is shaded
// through its shading interfaces, each miss sees the sky. Samples sit on a regular grid in
// each pixel, so pictures do not depend on the number of threads.
#include <cstdio>

#include "vray/vray_renderer.h"

namespace VUtils {

void TraceTiles(VRayCore& core, const RenderSettings& settings, int threads, RenderImage& image);

}  // namespace VUtils
