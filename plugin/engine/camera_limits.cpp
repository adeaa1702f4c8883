#include "engine/camera_limits.h"

#include <cmath>

#include "engine/block_reader.h"
#include "engine/distribution_context.h"
#include "engine/verrandor_params.h"
#include "host/camera.h"
#include "host/inode.h"
#include "host/interface.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

// The size field the camera state is requested with.
constexpr DWORD kCameraStateSize = 40;

// The camera a node holds, or null when its object is missing or is not a camera.
CameraObject* CameraOf(INode* node) {
  Object* object = node->GetObjectRef();
  if (object == nullptr || object->SuperClassID() != CAMERA_CLASS_ID) return nullptr;
  return static_cast<CameraObject*>(object);
}

}  // namespace

void BuildCameraLimits(DistributionContext& context, Interval& valid) {
  const BlockReader atTime(context.paramBlock, context.time, valid);
  const TimeValue t = context.time;
  context.cameraTm.IdentityMatrix();
  context.camera = nullptr;
  INode* node = atTime.Node(kCameraAdaptationNode);
  if (node == nullptr) return;

  CameraObject* camera = CameraOf(node);
  if (camera == nullptr) {
    LogError(kErrorNoCameraObject);
    return;
  }
  context.camera = node;
  context.cameraTm = node->GetObjTMAfterWSM(t);

  context.useFarClipping = atTime.Int(kUseFarClipping);
  CameraState state;
  state.size = kCameraStateSize;
  Interval stateValid = FOREVER;
  const bool haveState = camera->EvalCameraState(t, stateValid, &state) == REF_SUCCEED;

  float farRange, nearRange;
  if (atTime.Int(kUseCameraRanges)) {
    farRange = haveState ? state.farRange : camera->GetEnvRange(t, ENV_FAR_RANGE);
    nearRange = haveState ? state.nearRange : camera->GetEnvRange(t, ENV_NEAR_RANGE);
  } else {
    farRange = atTime.Float(kCameraFarRange);
    nearRange = atTime.Float(kCameraNearRange);
  }
  context.farRange = farRange;
  context.nearRange = nearRange;
  context.rangeSpan = farRange - nearRange;
  // Written so that a span that is not a number also becomes the minimum.
  if (!(context.rangeSpan >= 1e-4f)) context.rangeSpan = 1e-4f;

  const Point3 position = context.cameraTm.GetTrans();
  const Point3 zAxis = context.cameraTm.GetRow(2);
  context.apex = position;
  context.useFovClipping = atTime.Int(kUseFOVClipping);
  if (!context.useFovClipping) return;

  context.fovOffset = atTime.Float(kFOVClippingOffset);
  context.isOrtho = haveState ? (state.isOrtho ? 1 : 0) : camera->IsOrtho();
  const float fov = haveState ? state.fov : camera->GetFOV(t);
  const float targetDistance = haveState ? state.tdist : camera->GetTDist(t);
  const float half = fov * 0.5f;
  const float aspect = GetCOREInterface()->GetRendImageAspect();

  context.apex = position + zAxis * context.fovOffset;
  if (context.isOrtho) {
    context.fovLimitH = std::tan(half) * targetDistance + context.fovOffset;
    context.fovLimitV = context.fovLimitH / aspect;
  } else {
    // Moving the apex back by the offset over the sine of the half angle widens the cone by
    // the offset on each side.
    context.fovLimitH = std::cos(half);
    context.fovLimitV = std::cos(half / aspect);
    context.apexH = position + zAxis * (context.fovOffset / std::sin(half));
    context.apexV = position + zAxis * (context.fovOffset / std::sin(half / aspect));
  }
}

}  // namespace verrandor
