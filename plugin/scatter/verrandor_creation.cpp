// Creating a scatter object with the mouse: a click places its icon, a drag sizes it.
#include "host/interface.h"
#include "host/viewexp.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_params.h"

namespace verrandor {

namespace {
constexpr float kMinimumDragSize = 0.0001f;
constexpr float kClickSize = 10.0f;

class VerrandorObjCreateCallBack : public CreateMouseCallBack {
 public:
  void SetObject(Verrandor* object) { creating = object; }

  int proc(ViewExp* vpt, int msg, int point, int, IPoint2 m, Matrix3& mat) override {
    if (msg == MOUSE_ABORT) return CREATE_ABORT;
    if (msg == MOUSE_FREEMOVE) {
      vpt->SnapPreview(m, m);
      return CREATE_CONTINUE;
    }
    if (msg != MOUSE_POINT && msg != MOUSE_MOVE) return CREATE_CONTINUE;
    IParamBlock2* pblock = creating != nullptr ? creating->pblock : nullptr;
    if (point == 0) {
      firstScreenPoint = m;
      firstPoint = vpt->SnapPoint(m, m);
      mat = TransMatrix(firstPoint);
      if (pblock) pblock->SetValue(kDummySize, 0, kMinimumDragSize);
      return CREATE_CONTINUE;
    }
    if (point == 1) {
      const Point3 current = vpt->SnapPoint(m, m);
      mat = TransMatrix(firstPoint);
      const float distance = (current - firstPoint).Length();
      if (pblock) {
        pblock->SetValue(kDummySize, 0, distance < kMinimumDragSize ? kClickSize : distance);
        pblock->GetDesc()->InvalidateUI();
      }
      return msg == MOUSE_POINT ? CREATE_STOP : CREATE_CONTINUE;
    }
    return CREATE_CONTINUE;
  }

 private:
  Verrandor* creating = nullptr;
  IPoint2 firstScreenPoint;
  Point3 firstPoint;
};

VerrandorObjCreateCallBack createCallBack;
}  // namespace

CreateMouseCallBack* Verrandor::GetCreateMouseCallBack() {
  createCallBack.SetObject(this);
  return &createCallBack;
}

}  // namespace verrandor
