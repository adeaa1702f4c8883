/*
 * Counting and filling walk the same list from collisionListHead and share SphereCount, so the
 * array size and the fill's room check rest on one rule.
 */
#include "collision/collision_object_spheres.h"

#include "collision/collision_object.h"

namespace verrandor {

namespace {
// The spheres of one collision object: its dependents that are scene nodes.
int32_t SphereCount(VerrandorCollision& object) {
  int32_t count = 0;
  for (int i = 0; i < object.NumDependents(); ++i)
    if (AsSceneNode(object.GetDependent(i)) != nullptr) ++count;
  return count;
}
}  // namespace

int32_t CountCollisionSpheres() {
  int32_t count = 0;
  for (VerrandorCollision* object = collisionListHead; object != nullptr;
       object = object->nextCollision)
    count += SphereCount(*object);
  return count;
}

int32_t AddCollisionObjectSpheres(CollisionItem** out, int32_t room, TimeValue t) {
  int32_t filled = 0;
  for (VerrandorCollision* object = collisionListHead; object != nullptr;
       object = object->nextCollision) {
    // Tested before the call because AddSpheres is passed no limit: with room 10 and 7 filled, an
    // object of 4 spheres ends the walk.
    if (SphereCount(*object) > room - filled) break;
    filled += object->AddSpheres(out + filled, t);
  }
  return filled;
}

}  // namespace verrandor
