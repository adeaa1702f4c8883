#pragma once
// The two instance sets of a scatter object, computed by the distribution engine on the
// object's workers: the render set (ScatterProxy records for the renderers, the collapse, the
// conversion and the utility panel) and the preview set (PreviewInstance records drawn in the
// viewports). Both run on the host's UI thread and join their workers before they return.
#include "host/interval.h"

namespace verrandor {

class Verrandor;

// The render set at t: refreshes the source entries at time 0, builds a render context at t
// and evaluates its candidates. The records go to the object's renderInstances (owned by the
// caller from then on), their number to renderInstanceCount, which is also returned. Every
// record's object is its source evaluated at time 0. No target, or memory running out (error 6
// logged): 0 records.
int ComputeRenderInstances(Verrandor& object, TimeValue t);

// The preview set at t: refreshes the source entries and their surface samples at t, builds a
// preview context (Count limited by Preview_Count) narrowing `valid`, evaluates its candidates,
// resolves collisions when the object receives them, and replaces previewInstances,
// previewCount and previewBox; previewComputed becomes 1. When the context cannot be built the
// object has no preview instances and previewBox keeps its last value. An object without its
// worker arrays computes nothing.
void ComputePreviewInstances(Verrandor& object, TimeValue t, Interval& valid);

}  // namespace verrandor
