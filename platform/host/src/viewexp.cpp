#include "host/viewexp.h"

Point3 ViewExp::SnapPoint(const IPoint2& in, IPoint2& out, Matrix3*, DWORD) {
  const IPoint2 screen = in;
  out = screen;
  return Point3(static_cast<float>(screen.x), -static_cast<float>(screen.y), 0.0f);
}

void ViewExp::SnapPreview(const IPoint2& in, IPoint2& out, Matrix3*, DWORD) {
  out = in;
  lastPreview = in;
  ++previewCount;
}
