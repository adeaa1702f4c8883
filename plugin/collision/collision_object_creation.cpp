// Creating a collision object with the mouse: a press places its centre, the drag sets its
// radius; a click without a drag gives the default radius.
#include "collision/collision_object.h"
#include "collision/collision_object_class_desc.h"
#include "scatter/drag_size_creation.h"

namespace verrandor {

namespace {
DragSizeCreateCallBack createCallBack(kCollisionObjectRadius, kDefaultCollisionObjectRadius);
}  // namespace

CreateMouseCallBack* VerrandorCollision::GetCreateMouseCallBack() {
  createCallBack.SetBlock(pblock);
  return &createCallBack;
}

}  // namespace verrandor
