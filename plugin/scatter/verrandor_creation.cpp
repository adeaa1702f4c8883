// Creating a scatter object with the mouse: a click places its icon, a drag sizes it.
#include "engine/verrandor_params.h"
#include "scatter/drag_size_creation.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {
DragSizeCreateCallBack createCallBack(kDummySize, 10.0f);
}  // namespace

CreateMouseCallBack* Verrandor::GetCreateMouseCallBack() {
  createCallBack.SetBlock(pblock);
  return &createCallBack;
}

}  // namespace verrandor
