#pragma once
// Cameras: objects that give a view of the scene, and the host's camera class.
#include "host/object.h"

// Which environment range GetEnvRange answers.
constexpr int ENV_NEAR_RANGE = 0;
constexpr int ENV_FAR_RANGE = 1;

// A camera at one time. The caller sets `size` to the size of the record it passes; the
// camera fills the record only when size is at least sizeof(CameraState), so a larger record
// (such as the 40 bytes some callers pass) is accepted and a shorter one is refused.
struct CameraState {
  DWORD size = 0;
  BOOL isOrtho = FALSE;
  float fov = 0.0f;        // horizontal field of view in radians
  float tdist = 0.0f;      // target distance
  float nearRange = 0.0f;  // environment ranges
  float farRange = 0.0f;
};

class CameraObject : public Object {
 public:
  SClass_ID SuperClassID() override { return CAMERA_CLASS_ID; }

  // Fills cs at time t and narrows valid; REF_SUCCEED (1) when filled, REF_FAIL otherwise.
  virtual RefResult EvalCameraState(TimeValue t, Interval& valid, CameraState* cs) = 0;
  virtual float GetEnvRange(TimeValue t, int which, Interval& valid) = 0;
  float GetEnvRange(TimeValue t, int which) {
    Interval valid = FOREVER;
    return GetEnvRange(t, which, valid);
  }
  virtual int IsOrtho() = 0;
  virtual float GetFOV(TimeValue t, Interval& valid) = 0;
  float GetFOV(TimeValue t) {
    Interval valid = FOREVER;
    return GetFOV(t, valid);
  }
  virtual float GetTDist(TimeValue t, Interval& valid) = 0;
  float GetTDist(TimeValue t) {
    Interval valid = FOREVER;
    return GetTDist(t, valid);
  }
};

// The host's camera: a free camera looking down its node's -Z axis, with its settings in a
// parameter block (reference 0): "fov" (an angle, radians inside, degrees in scene files;
// default 45 degrees), "orthographic" (bool), "targetDistance" (160), "nearRange" (0),
// "farRange" (1000).
inline constexpr Class_ID kHostCameraClassID(0x5d2a0c11, 0x1e4b7a10);
enum HostCameraParam { kCameraFov, kCameraOrthographic, kCameraTargetDistance, kCameraNearRange, kCameraFarRange };
