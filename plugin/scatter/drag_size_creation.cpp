#include "scatter/drag_size_creation.h"

#include "host/viewexp.h"

namespace verrandor {

namespace {
// A drag shorter than this counts as a click; it is also the size while the mouse is down.
constexpr float kMinimumDragSize = 0.0001f;
}  // namespace

int DragSizeCreateCallBack::proc(ViewExp* vpt, int msg, int point, int, IPoint2 m, Matrix3& mat) {
  if (msg == MOUSE_ABORT) return CREATE_ABORT;
  if (msg == MOUSE_FREEMOVE) {
    vpt->SnapPreview(m, m);
    return CREATE_CONTINUE;
  }
  if (msg != MOUSE_POINT && msg != MOUSE_MOVE) return CREATE_CONTINUE;
  if (point == 0) {
    firstPoint = vpt->SnapPoint(m, m);
    mat = TransMatrix(firstPoint);
    if (pblock) pblock->SetValue(sizeParam, 0, kMinimumDragSize);
    return CREATE_CONTINUE;
  }
  if (point == 1) {
    const Point3 current = vpt->SnapPoint(m, m);
    mat = TransMatrix(firstPoint);
    const float distance = (current - firstPoint).Length();
    if (pblock) {
      pblock->SetValue(sizeParam, 0, distance < kMinimumDragSize ? clickSize : distance);
      pblock->GetDesc()->InvalidateUI();
    }
    return msg == MOUSE_POINT ? CREATE_STOP : CREATE_CONTINUE;
  }
  return CREATE_CONTINUE;
}

}  // namespace verrandor
