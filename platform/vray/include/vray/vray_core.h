#pragma once
// The renderer's core as render objects and instances see it: the ray server and the data of
// the frame being rendered.
#include <cmath>

#include "host/color.h"
#include "host/interval.h"
#include "trace/lights.h"
#include "vray/vray_math.h"

namespace VUtils {

class RayServer;

// The light of the stand-in renderer: a sky and one sun.
using SkyLight = trace::SkyLight;

// The shutter of a frame, in frames from the frame's time: it opens at shutterOpen and closes
// at shutterClose; a ray's time tau in [0, 1] is the moment shutterOpen + tau x (shutterClose -
// shutterOpen). Without motion blur (the two equal) every ray has time 0 and nothing moves.
class FrameData {
 public:
  TimeValue t = 0;
  SkyLight light;
  float shutterOpen = 0.0f, shutterClose = 0.0f;

  bool motionBlur() const { return shutterClose > shutterOpen; }
  // The scene time of a shutter moment (0 at the shutter's opening, 1 at its closing).
  TimeValue shutterTime(float tau) const {
    const float frames = shutterOpen + tau * (shutterClose - shutterOpen);
    return t + static_cast<TimeValue>(std::lround(frames * static_cast<float>(GetTicksPerFrame())));
  }
};

// Whether the frame being rendered has motion blur (false outside a frame). Set by the
// renderer for the length of each frame; read where no core is at hand (StaticMeshInfo).
bool FrameHasMotionBlur();
void SetFrameHasMotionBlur(bool on);

class VRayCore {
 public:
  VRayCore(RayServer* rayServer, FrameData* frameData) : rayServer(rayServer), frameData(frameData) {}
  RayServer* getRayServer() const { return rayServer; }
  FrameData* getFrameData() const { return frameData; }

 private:
  RayServer* rayServer;
  FrameData* frameData;
};

}  // namespace VUtils
