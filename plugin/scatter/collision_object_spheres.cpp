/*
 * Walks the global list of collision objects, either to count their dependents that are scene
 * nodes or to gather their spheres into one array.
 */
#include "scatter/collision_object_spheres.h"

#include "paint/collision_object.h"

namespace verrandor {

int32_t CountCollisionSpheres() {
  int32_t count = 0;
  for (VerrandorCollision* object = collisionListHead; object != nullptr;
       object = object->nextCollision) {
    for (int i = 0; i < object->NumDependents(); ++i)
      if (AsSceneNode(object->GetDependent(i)) != nullptr) ++count;
  }
  return count;
}

int32_t AddCollisionObjectSpheres(CollisionItem** out, TimeValue t) {
  int32_t filled = 0;
  // Each object writes where the previous one stopped: returns of 3 and 2 start at out and out +
  // 3, and give 5.
  for (VerrandorCollision* object = collisionListHead; object != nullptr;
       object = object->nextCollision)
    filled += object->AddSpheres(out + filled, t);
  return filled;
}

}  // namespace verrandor
