#pragma once
// Creating an icon object with the mouse: a press places it at the snapped point, the drag
// sets one size parameter to the dragged distance; a click without a drag gives a default
// size. The scatter object sizes its icon this way, the collision object its radius.
#include "host/iparamb2.h"
#include "host/mouse_callback.h"

namespace verrandor {

class DragSizeCreateCallBack : public CreateMouseCallBack {
 public:
  DragSizeCreateCallBack(ParamID sizeParam, float clickSize) : sizeParam(sizeParam), clickSize(clickSize) {}
  // Points the callback at the block of the object being created.
  void SetBlock(IParamBlock2* block) { pblock = block; }

  int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 m, Matrix3& mat) override;

 private:
  ParamID sizeParam;
  float clickSize;
  IParamBlock2* pblock = nullptr;
  Point3 firstPoint;
};

}  // namespace verrandor
