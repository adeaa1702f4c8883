#pragma once
// The two instance sets of a scatter object, computed by the distribution engine on the
// object's workers: the render set (ScatterProxy records for the renderers, the collapse, the
// conversion and the utility panel) and the preview set (PreviewInstance records drawn in the
// viewports). Both run on the host's UI thread and join their workers before they return.
#include <cstdint>
#include <span>

#include "engine/distribution_context.h"
#include "engine/render_spheres.h"
#include "host/interval.h"
#include "proxy/scatter_proxy.h"

namespace verrandor {

class Verrandor;

// The render set at t: refreshes the source entries at time 0, builds a render context at t
// and evaluates its candidates. The records go to the object's renderInstances (owned by the
// caller from then on), their number to renderInstanceCount, which is also returned; the
// array has room (renderInstanceCapacity) for at least `roomAfter` more records after every
// record the context could give, so a caller that adds records of its own needs no second
// array. Every record's object is its source evaluated at time 0. No target, or memory running
// out (error 6 logged): 0 records.
int ComputeRenderInstances(Verrandor& object, TimeValue t, int32_t roomAfter = 0);

// The preview set at t: refreshes the source entries and their surface samples at t, builds a
// preview context (Count limited by Preview_Count) narrowing `valid`, evaluates its candidates,
// resolves collisions when the object receives them, and replaces previewInstances,
// previewCount and previewBox; previewComputed becomes 1. When the context cannot be built the
// object has no preview instances and previewBox keeps its last value. An object without its
// worker arrays computes nothing.
void ComputePreviewInstances(Verrandor& object, TimeValue t, Interval& valid);

// The render set of an object whose instances take part in collisions, in the two passes of
// the render hand-off (render_spheres.h): one context serves both, so that every candidate
// gives the same instance in each.
class TwoPassRenderSet {
 public:
  explicit TwoPassRenderSet(Verrandor& object) : object(object) {}
  ~TwoPassRenderSet() { ReleaseDistributionContext(context); }
  TwoPassRenderSet(const TwoPassRenderSet&) = delete;
  TwoPassRenderSet& operator=(const TwoPassRenderSet&) = delete;

  // Refreshes the source entries at time 0 and builds the render context at t, as
  // ComputeRenderInstances does. False when the object gives no instance.
  bool Begin(TimeValue t);
  // The most instances the object can give: its context's candidates.
  int32_t Candidates() const { return built ? context.count : 0; }
  // First pass: every instance's sphere and candidate into the buffer. False when memory runs
  // out (logged).
  bool ComputeSpheres(RenderSphereBuffer& buffer);
  // Second pass: the records of the given candidates, each pointing at the object's animation
  // settings, into records[0 ..] (room for one per candidate); answers how many it wrote, or
  // -1 when memory runs out (logged).
  int32_t ComputeRecords(std::span<const int32_t> candidates, ScatterProxy* records);

 private:
  Verrandor& object;
  DistributionContext context;
  bool built = false;
};

}  // namespace verrandor
