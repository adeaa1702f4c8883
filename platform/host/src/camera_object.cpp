// The host's camera.
#include <numbers>

#include "host/camera.h"
#include "host/interface.h"
#include "host_classes.h"
#include "param_block_object.h"

namespace {

// Holds no camera values of its own: the queries read the parameter block at the time asked and
// hand the caller's validity interval on to it.
class HostCamera : public ParamBlockObject<CameraObject> {
 public:
  // HostCameraClassDesc() builds the block's description before it returns, so the block can be
  // made from it here.
  HostCamera() { static_cast<ClassDesc2*>(HostCameraClassDesc())->MakeAutoParamBlocks(this); }

  Class_ID ClassID() override { return kHostCameraClassID; }
  void GetClassName(MSTR& name) override { name = _M("Camera"); }
  void InitNodeName(MSTR& name) override { name = _M("Camera"); }
  Interval ObjectValidity(TimeValue t) override { return ParamValidity(t); }
  ReferenceTarget* Clone(RemapDir& remap) override { return CloneWithBlock(new HostCamera, remap); }

  RefResult EvalCameraState(TimeValue t, Interval& valid, CameraState* cs) override {
    // The caller must set cs->size first. A structure smaller than this CameraState is refused
    // before a field is written, while a larger one is accepted.
    if (!cs || cs->size < sizeof(CameraState) || !pblock) return REF_FAIL;
    int ortho = 0;
    pblock->GetValue(kCameraOrthographic, t, ortho, valid);
    cs->isOrtho = ortho ? TRUE : FALSE;
    pblock->GetValue(kCameraFov, t, cs->fov, valid);
    pblock->GetValue(kCameraTargetDistance, t, cs->tdist, valid);
    pblock->GetValue(kCameraNearRange, t, cs->nearRange, valid);
    pblock->GetValue(kCameraFarRange, t, cs->farRange, valid);
    return REF_SUCCEED;
  }
  float GetEnvRange(TimeValue t, int which, Interval& valid) override {
    float range = 0.0f;
    // For another value of which, or without a block, the answer is 0 and valid stays untouched.
    if (pblock && (which == ENV_NEAR_RANGE || which == ENV_FAR_RANGE))
      pblock->GetValue(which == ENV_NEAR_RANGE ? kCameraNearRange : kCameraFarRange, t, range, valid);
    return range;
  }
  // At the host's current time: the switch is not animated.
  int IsOrtho() override { return Int(kCameraOrthographic, GetCOREInterface()->GetTime()) ? 1 : 0; }
  float GetFOV(TimeValue t, Interval& valid) override {
    float fov = 0.0f;
    if (pblock) pblock->GetValue(kCameraFov, t, fov, valid);
    return fov;
  }
  float GetTDist(TimeValue t, Interval& valid) override {
    float distance = 0.0f;
    if (pblock) pblock->GetValue(kCameraTargetDistance, t, distance, valid);
    return distance;
  }
};

ParamDef CameraParam(ParamID id, const MCHAR* name, ParamType2 type, ParamValue byDefault, ParamRange range) {
  ParamDef def;
  def.id = id;
  def.internalName = name;
  def.type = type;
  // The type alone decides the flag, so of the parameters below only the orthographic switch is
  // not animatable.
  def.flags = type == TYPE_BOOL ? 0 : P_ANIMATABLE;
  def.defaultValue = byDefault;
  def.range = range;
  return def;
}

}  // namespace

ClassDesc* HostCameraClassDesc() {
  // Must stay ahead of the block, whose header takes its address. Both are static, made on the
  // first call and shared by all later ones.
  static HostClassDesc<HostCamera> desc(_M("Camera"), CAMERA_CLASS_ID, kHostCameraClassID);
  // Angles are held in radians: the default of 45 degrees becomes about 0.785, and the upper limit
  // of 175 degrees about 3.054.
  constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
  static ParamBlockDesc2 block(
      HostBlockHeader(&desc), {},
      {CameraParam(kCameraFov, _M("fov"), TYPE_ANGLE, 45.0f * kDegree, ParamRange(0.001f * kDegree, 175.0f * kDegree)),
       CameraParam(kCameraOrthographic, _M("orthographic"), TYPE_BOOL, 0, {}),
       CameraParam(kCameraTargetDistance, _M("targetDistance"), TYPE_WORLD, 160.0f, ParamRange(0.0f, 1e9f)),
       CameraParam(kCameraNearRange, _M("nearRange"), TYPE_WORLD, 0.0f, ParamRange(0.0f, 1e9f)),
       CameraParam(kCameraFarRange, _M("farRange"), TYPE_WORLD, 1000.0f, ParamRange(0.0f, 1e9f))});
  return &desc;
}
