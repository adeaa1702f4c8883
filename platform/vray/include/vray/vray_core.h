#pragma once
// The renderer's core as render objects and instances see it: the ray server and the data of
// the frame being rendered.
#include "host/color.h"
#include "host/interval.h"
#include "vray/vray_math.h"

namespace VUtils {

class RayServer;

// The light of the stand-in renderer: a sky and one sun.
struct SkyLight {
  Vector sunDirection = Vector(0.55f, -0.45f, 0.70f).Normalize();  // towards the sun
  Color sunColor = Color(1.05f, 0.97f, 0.85f);
  Color skyColor = Color(0.42f, 0.52f, 0.68f);    // light from above
  Color groundColor = Color(0.22f, 0.20f, 0.17f);  // light bounced from below
  Color horizonColor = Color(0.80f, 0.86f, 0.93f);  // background at the horizon
  Color zenithColor = Color(0.33f, 0.52f, 0.80f);   // background straight up
};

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
