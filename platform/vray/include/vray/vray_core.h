#pragma once
// The renderer's core as render objects and instances see it: the ray server and the data of
// the frame being rendered.
#include "host/color.h"
#include "host/interval.h"
#include "trace/lights.h"
#include "vray/vray_math.h"

namespace VUtils {

class RayServer;

// The light of the stand-in renderer: a sky and one sun.
using SkyLight = trace::SkyLight;

class FrameData {
 public:
  TimeValue t = 0;
  SkyLight light;
};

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
