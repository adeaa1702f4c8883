// The default curves of the border and camera falloff curve controls.
#include <initializer_list>

#include "engine/verrandor_params.h"
#include "host/icurvctl.h"
#include "host/interface.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {
constexpr int kEndPointFlags = CURVE_POINT_CORNER | CURVE_POINT_END;  // 0x102

// The x range is 0 to 1 for every curve, so only the y range and the view settings differ here.
struct CurveDefaults {
  const MCHAR* title;
  float yMin, yMax;
  float zoomY;
  int scrollY;
  std::initializer_list<Point2> points;
};

// Entry i here fills entry i of kBorderFunc, so the order matters. Two points may share an x: the
// density curve stays at 0 up to 0.5, jumps to 1 there and keeps 1 to the end.
const CurveDefaults kBorderCurves[kBorderFuncCount] = {
    {_M("Density Function"), -1.0f, 2.0f, 150.0f, -45, {{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}}},
    {_M("Scale Function"), -1.0f, 10.0f, 150.0f, -45, {{0, 0}, {1, 1}}},
    {_M("Rotate Function"), -180.0f, 180.0f, 1.5f, 30, {{0, -90}, {1, 0}}},
};

// Both curves fall from 1 at x = 0 to 0 at x = 1, the reverse of the border scale curve.
const CurveDefaults kCameraCurves[kCameraFuncCount] = {
    {_M("Density Function"), -1.0f, 10.0f, 150.0f, -45, {{0, 1}, {1, 0}}},
    {_M("Scale Function"), -1.0f, 10.0f, 150.0f, -45, {{0, 1}, {1, 0}}},
};

ICurveCtl* MakeCurveControl(const CurveDefaults& defaults, ReferenceMaker* owner) {
  auto* control = static_cast<ICurveCtl*>(
      GetCOREInterface()->CreateInstance(REF_TARGET_CLASS_ID, CURVE_CONTROL_CLASS_ID));
  // On null, FillCurveTable leaves the entry empty, so a later call tries again.
  if (control == nullptr) return nullptr;
  control->SetXRange(0.0f, 1.0f, TRUE);
  control->SetYRange(defaults.yMin, defaults.yMax);
  control->SetZoomValues(500.0f, defaults.zoomY);
  control->SetScrollValues(-20, defaults.scrollY);
  control->RegisterResourceMaker(owner);
  control->SetNumCurves(1);
  BitArray shown(1);
  shown.Set(0);
  control->SetDisplayMode(shown);
  control->SetTitle(defaults.title);
  ICurve* curve = control->GetControlCurve(0);
  const int count = static_cast<int>(defaults.points.size());
  curve->SetNumPts(count);
  int index = 0;
  for (const Point2& p : defaults.points) {
    CurvePoint point;
    point.p = p;
    // Only the two ends carry the end flag: with four points, indexes 0 and 3 get 0x102 and
    // indexes 1 and 2 are plain corners.
    point.flags = index == 0 || index == count - 1 ? kEndPointFlags : CURVE_POINT_CORNER;
    curve->SetPoint(0, index++, point);
  }
  curve->SetLookupTableSize(1);
  return control;
}

// Fills the empty entries of a curve-control table; an existing control is never replaced.
template <size_t N>
void FillCurveTable(IParamBlock2* pblock, ParamID id, const CurveDefaults (&defaults)[N],
                    ReferenceMaker* owner) {
  if (pblock == nullptr) return;
  for (size_t i = 0; i < N; ++i) {
    const int entry = static_cast<int>(i);
    if (pblock->GetReferenceTarget(id, 0, entry) != nullptr) continue;
    if (ICurveCtl* control = MakeCurveControl(defaults[i], owner))
      pblock->SetValue(id, 0, static_cast<ReferenceTarget*>(control), entry);
  }
}
}  // namespace

// Repeated calls add only the missing curves. This object is registered with each new control as
// its resource maker.
void Verrandor::CreateBorderCurves() { FillCurveTable(pblock, kBorderFunc, kBorderCurves, this); }

void Verrandor::CreateCameraCurves() { FillCurveTable(pblock, kCameraDensityFunc, kCameraCurves, this); }

}  // namespace verrandor
