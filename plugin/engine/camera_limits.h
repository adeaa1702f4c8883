#pragma once
// The camera adaptation's limits: the camera's transform, its near and far ranges and the
// field-of-view test that the candidate evaluation applies.
#include "host/interval.h"

namespace verrandor {

struct DistributionContext;

// Reads CameraAdaptationNode and the camera settings at the context's time (narrowing valid)
// and fills the context's camera fields. A node whose object is not a camera is reported
// (error 0x101) and leaves the camera off for this computation.
void BuildCameraLimits(DistributionContext& context, Interval& valid);

}  // namespace verrandor
