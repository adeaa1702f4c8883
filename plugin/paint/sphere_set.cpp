#include "paint/sphere_set.h"

namespace verrandor {

void ClearSphereSet(SphereSet& set) {
  set.count = 0;
  set.voxelSize = 0.0f;
  set.boundRadius = 0.0f;
  set.boundCentre = Point3();
}

// The voxel construction of the spheres is not built yet: the set stays empty, so painted
// instances do not collide.
void BuildSphereSet(SphereSet& set, const SurfaceSample*) { ClearSphereSet(set); }

}  // namespace verrandor
