// Creating a paint object with the mouse: a press places its icon, the drag sets Dummy_Size;
// a click without a drag gives the size 10.
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "scatter/drag_size_creation.h"

namespace verrandor {

namespace {
DragSizeCreateCallBack createCallBack(kPainterDummySize, 10.0f);
}  // namespace

CreateMouseCallBack* VerrandorPainter::GetCreateMouseCallBack() {
  createCallBack.SetBlock(pblock);
  return &createCallBack;
}

}  // namespace verrandor
