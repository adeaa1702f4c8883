/*
 * Centres the entry's box, an empty one at the origin, before sampling, so even a failed sampling
 * updates boxCentre.
 */
#include "engine/surface_samples.h"

#include "engine/surface_sampling.h"

namespace verrandor {

bool BuildSurfaceSamples(ScatterSourceEntry& entry, TimeValue t) {
  entry.boxCentre = entry.deformBox.IsEmpty() ? Point3() : entry.deformBox.Center();
  return SampleObjectSurface(entry.object, t, entry.surfaceSamples.get(), entry.totalArea);
}

}  // namespace verrandor
