// Creating a collision object with the mouse: a press places its centre, the drag sets its
// radius; a click without a drag gives the default radius.
#include "host/viewexp.h"
#include "paint/collision_object.h"
#include "paint/collision_object_class_desc.h"

namespace verrandor {

namespace {
// Drags shorter than this count as clicks; the radius also holds this value from the press until
// the first event of point 1.
constexpr float kMinimumDragRadius = 0.0001f;

class VerrandorCollisionObjCreateCallBack : public CreateMouseCallBack {
 public:
  void SetObject(VerrandorCollision* object) { creating = object; }

  int proc(ViewExp* vpt, int msg, int point, int, IPoint2 m, Matrix3& mat) override {
    if (msg == MOUSE_ABORT) return CREATE_ABORT;
    if (msg == MOUSE_FREEMOVE) {
      vpt->SnapPreview(m, m);
      return CREATE_CONTINUE;
    }
    if (msg != MOUSE_POINT && msg != MOUSE_MOVE) return CREATE_CONTINUE;
    IParamBlock2* pblock = creating != nullptr ? creating->pblock : nullptr;
    if (point == 0) {
      centre = vpt->SnapPoint(m, m);
      mat = TransMatrix(centre);
      if (pblock) pblock->SetValue(kCollisionObjectRadius, 0, kMinimumDragRadius);
      return CREATE_CONTINUE;
    }
    if (point == 1) {
      const Point3 current = vpt->SnapPoint(m, m);
      // The matrix is rebuilt from the stored centre, so moving the mouse changes the radius and
      // not the position.
      mat = TransMatrix(centre);
      const float radius = (current - centre).Length();
      if (pblock) {
        // A drag of 0.00005 falls below the minimum and gives the default radius, while one of 3
        // gives 3.
        pblock->SetValue(kCollisionObjectRadius, 0,
                         radius < kMinimumDragRadius ? kDefaultCollisionObjectRadius : radius);
        GetVerrandorCollisionDesc()->InvalidateUI();
      }
      return msg == MOUSE_POINT ? CREATE_STOP : CREATE_CONTINUE;
    }
    return CREATE_CONTINUE;
  }

 private:
  VerrandorCollision* creating = nullptr;
  Point3 centre;
};

VerrandorCollisionObjCreateCallBack createCallBack;
}  // namespace

// One callback and its stored centre serve all objects, so the target is set before the pointer is
// handed out; the caller must not delete it.
CreateMouseCallBack* VerrandorCollision::GetCreateMouseCallBack() {
  createCallBack.SetObject(this);
  return &createCallBack;
}

}  // namespace verrandor
