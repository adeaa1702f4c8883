/*
 * Routes the messages of the rollout windows through one shared DlgProc, which stores the window's
 * handle with the scatter object and passes initialisation and control ids on to the overrides of
 * InitDialog and Command. They work on the object SetThing stored last, so SetThing has to run
 * before WM_INITDIALOG arrives; otherwise the window is neither stored nor initialised. The Update
 * functions derive enabled states from the object's parameter block and take object and window as
 * arguments, so they do not depend on a message being handled.
 */
#include "scatter/verrandor_rollout_dlg_procs.h"

#include "engine/verrandor_params.h"
#include "host/custcont.h"
#include "host/icurvctl.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {

// GetISpinner hands out an interface that must be given back with ReleaseISpinner; an id that is
// no spinner in this window yields null and is passed over.
void EnableSpinner(HWND window, int spinnerId, bool enable) {
  ISpinnerControl* spinner = GetISpinner(GetDlgItem(window, spinnerId));
  if (spinner == nullptr) return;
  spinner->Enable(enable ? TRUE : FALSE);
  ReleaseISpinner(spinner);
}

void EnableControl(HWND window, int id, bool enable) { EnableWindow(GetDlgItem(window, id), enable ? TRUE : FALSE); }

// A "Curve..." button opens its curve's editor; an entry without a curve only beeps.
void OpenCurve(Verrandor* object, ParamID table, int entry) {
  // Stays null when there is no object, no parameter block, an empty entry or a target that is not
  // a curve control, so all four cases end in the beep.
  ICurveCtl* curve = nullptr;
  if (object != nullptr && object->pblock != nullptr)
    curve = dynamic_cast<ICurveCtl*>(object->pblock->GetReferenceTarget(table, 0, entry));
  if (curve != nullptr)
    curve->SetActive(TRUE);
  else
    MessageBeep(MB_OK);
}

}  // namespace

INT_PTR VerrandorRolloutDlgProc::DlgProc(TimeValue t, IParamMap2*, HWND window, UINT message, WPARAM wParam,
                                         LPARAM) {
  // The overrides use object without testing it; this is the check they rely on.
  if (object == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      // A slot of -1 would index in front of the array, so such a rollout's window is not
      // recorded. The handle is stored before InitDialog runs.
      if (WindowSlot() >= 0) object->rolloutWindows[WindowSlot()] = window;
      InitDialog(t, window);
      break;
    // Only the control id in the low word is passed on; the notification code in the high word is
    // dropped.
    case WM_COMMAND: Command(t, window, LOWORD(wParam)); break;
    default: break;
  }
  return FALSE;
}

// The cast is unchecked, so thing must be a Verrandor or null; null makes DlgProc ignore messages
// until the next call.
void VerrandorRolloutDlgProc::SetThing(ReferenceTarget* thing) { object = static_cast<Verrandor*>(thing); }

void VerrandorPatternDlgProc::InitDialog(TimeValue, HWND window) { UpdateSplineControls(*object, window); }

void VerrandorPatternDlgProc::Command(TimeValue, HWND, int id) {
  // Picking a surface or a spline switches its use on.
  if (id == kSurfacePickButton) object->pblock->SetValue(kUseSurface, 0, 1);
  if (id == kSplinePickButton) object->pblock->SetValue(kUseSpline, 0, 1);
}

int VerrandorPatternDlgProc::WindowSlot() const { return kDistributionWindow; }

void VerrandorRegularDlgProc::InitDialog(TimeValue, HWND window) { UpdatePatternControls(*object, window); }

int VerrandorRegularDlgProc::WindowSlot() const { return kRegularPatternWindow; }

int VerrandorUnregularDlgProc::WindowSlot() const { return kRandomPositionWindow; }

void VerrandorBorderDlgProc::Command(TimeValue, HWND, int id) {
  // The button ids are two apart while the curve entries are consecutive: 1145, 1147 and 1149 open
  // entries 0, 1 and 2.
  if (id == kBorderCurveButton0) OpenCurve(object, kBorderFunc, 0);
  if (id == kBorderCurveButton1) OpenCurve(object, kBorderFunc, 1);
  if (id == kBorderCurveButton2) OpenCurve(object, kBorderFunc, 2);
}

int VerrandorBorderDlgProc::WindowSlot() const { return kBorderBehaviourWindow; }

void VerrandorCameraDlgProc::InitDialog(TimeValue t, HWND window) { UpdateCameraSpinners(*object, window, t); }

void VerrandorCameraDlgProc::Command(TimeValue t, HWND window, int id) {
  if (id == kCameraCurveButton0) OpenCurve(object, kCameraDensityFunc, 0);
  if (id == kCameraCurveButton1) OpenCurve(object, kCameraDensityFunc, 1);
  // The new state is read from the parameter block, not from the check box, so the spinners follow
  // the value stored at t when the command arrives.
  if (id == kUseCameraRangesCheckBox) UpdateCameraSpinners(*object, window, t);
}

int VerrandorCameraDlgProc::WindowSlot() const { return kCameraAdaptationWindow; }

int VerrandorAniDlgProc::WindowSlot() const { return kAnimationWindow; }

void VerrandorPreviewDlgProc::Command(TimeValue t, HWND, int id) {
  if (id != kManualPreviewButton) return;
  // Needed only as an argument; the validity left in it is not used.
  Interval valid = FOREVER;
  ComputePreviewInstances(*object, t, valid);
}

void UpdateSplineControls(Verrandor& object, HWND window) {
  // A null window leaves everything untouched, so a caller may pass the handle of a rollout that
  // is not open.
  if (object.pblock == nullptr || window == nullptr) return;
  const bool enable = object.pblock->GetInt(kUseSpline, 0) != 0 && object.pblock->GetINode(kSplineRule, 0) != nullptr;
  // Control ids are unique only within one dialog: 1158 is a label here but a spinner in
  // UpdateCameraSpinners, so the window must be the matching rollout's.
  for (int spinner : {1098, 1100, 1102}) EnableSpinner(window, spinner, enable);
  for (int label : {1158, 1162, 1160, 1161, 1163}) EnableControl(window, label, enable);
}

void UpdatePatternControls(Verrandor& object, HWND window) {
  if (object.pblock == nullptr || window == nullptr) return;
  // Each level needs the one above it. With affect on, scale off and scale Z on, 1132 and 1095 are
  // enabled while the scale and scale Z controls stay disabled, although the Z flag itself is set.
  const bool affect = object.pblock->GetInt(kPatternAffectTm, 0) != 0;
  const bool scale = affect && object.pblock->GetInt(kPatternAffectScale, 0) != 0;
  const bool scaleZ = scale && object.pblock->GetInt(kPatternAffectScaleZ, 0) != 0;
  EnableControl(window, 1132, affect);
  EnableControl(window, 1095, affect);
  EnableControl(window, 1133, scale);
  EnableSpinner(window, 1135, scale);
  EnableControl(window, 1136, scale);
  EnableControl(window, 1096, scale);
  EnableControl(window, 1137, scaleZ);
  EnableSpinner(window, 1139, scaleZ);
}

void UpdateCameraSpinners(Verrandor& object, HWND window, TimeValue t) {
  if (object.pblock == nullptr || window == nullptr) return;
  // The test is inverted, since the flag being on disables the spinners, and it reads the value at
  // t where the other two Update functions read at time 0.
  const bool enable = object.pblock->GetInt(kUseCameraRanges, t) == 0;
  EnableSpinner(window, 1158, enable);
  EnableSpinner(window, 1152, enable);
}

// Created on the first call and kept until the module goes away, so callers must not delete it.
// Each of these getters has its own instance with its own object pointer, so SetThing on one does
// not reach the others.
VerrandorPatternDlgProc* GetVerrandorPatternDlgProc() {
  static VerrandorPatternDlgProc procedure;
  return &procedure;
}
VerrandorRegularDlgProc* GetVerrandorRegularDlgProc() {
  static VerrandorRegularDlgProc procedure;
  return &procedure;
}
VerrandorUnregularDlgProc* GetVerrandorUnregularDlgProc() {
  static VerrandorUnregularDlgProc procedure;
  return &procedure;
}
VerrandorBorderDlgProc* GetVerrandorBorderDlgProc() {
  static VerrandorBorderDlgProc procedure;
  return &procedure;
}
VerrandorCameraDlgProc* GetVerrandorCameraDlgProc() {
  static VerrandorCameraDlgProc procedure;
  return &procedure;
}
VerrandorAniDlgProc* GetVerrandorAniDlgProc() {
  static VerrandorAniDlgProc procedure;
  return &procedure;
}
VerrandorPreviewDlgProc* GetVerrandorPreviewDlgProc() {
  static VerrandorPreviewDlgProc procedure;
  return &procedure;
}

}  // namespace verrandor
