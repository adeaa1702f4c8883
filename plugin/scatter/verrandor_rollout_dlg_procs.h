#pragma once
// The dialog procedures of the scatter object's rollouts other than Base Param: they keep
// dependent controls enabled or disabled, open the curve editors and rebuild the preview on
// demand. The parameter maps bind every other control.
#include "host/iparamm2.h"
#include "win/windows.h"

namespace verrandor {

class Verrandor;

// Control ids the procedures use beyond the ones the parameters bind.
enum RolloutControl {
  kSurfacePickButton = 1022,
  kSplinePickButton = 1130,
  kManualPreviewButton = 1026,
  kBorderCurveButton0 = 1145,
  kBorderCurveButton1 = 1147,
  kBorderCurveButton2 = 1149,
  kCameraCurveButton0 = 1153,
  kCameraCurveButton1 = 1155,
  kUseCameraRangesCheckBox = 1159,
};

// What every one of these procedures shares: one static object for all scatter objects,
// working on the one whose rollouts opened last.
class VerrandorRolloutDlgProc : public ParamMap2UserDlgProc {
 public:
  INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND window, UINT message, WPARAM wParam,
                  LPARAM lParam) override;
  void DeleteThis() override {}
  void SetThing(ReferenceTarget* thing) override;

  Verrandor* object = nullptr;

 protected:
  virtual void InitDialog(TimeValue, HWND) {}
  virtual void Command(TimeValue, HWND, int) {}
  // The slot of the object's rollout windows this rollout's window goes into; -1: none.
  virtual int WindowSlot() const = 0;
};

class VerrandorPatternDlgProc : public VerrandorRolloutDlgProc {
 protected:
  void InitDialog(TimeValue t, HWND window) override;
  void Command(TimeValue t, HWND window, int id) override;
  int WindowSlot() const override;
};

class VerrandorRegularDlgProc : public VerrandorRolloutDlgProc {
 protected:
  void InitDialog(TimeValue t, HWND window) override;
  int WindowSlot() const override;
};

class VerrandorUnregularDlgProc : public VerrandorRolloutDlgProc {
 protected:
  int WindowSlot() const override;
};

class VerrandorBorderDlgProc : public VerrandorRolloutDlgProc {
 protected:
  void Command(TimeValue t, HWND window, int id) override;
  int WindowSlot() const override;
};

class VerrandorCameraDlgProc : public VerrandorRolloutDlgProc {
 protected:
  void InitDialog(TimeValue t, HWND window) override;
  void Command(TimeValue t, HWND window, int id) override;
  int WindowSlot() const override;
};

class VerrandorAniDlgProc : public VerrandorRolloutDlgProc {
 protected:
  int WindowSlot() const override;
};

class VerrandorPreviewDlgProc : public VerrandorRolloutDlgProc {
 protected:
  void Command(TimeValue t, HWND window, int id) override;
  int WindowSlot() const override { return -1; }
};

VerrandorPatternDlgProc* GetVerrandorPatternDlgProc();
VerrandorRegularDlgProc* GetVerrandorRegularDlgProc();
VerrandorUnregularDlgProc* GetVerrandorUnregularDlgProc();
VerrandorBorderDlgProc* GetVerrandorBorderDlgProc();
VerrandorCameraDlgProc* GetVerrandorCameraDlgProc();
VerrandorAniDlgProc* GetVerrandorAniDlgProc();
VerrandorPreviewDlgProc* GetVerrandorPreviewDlgProc();

// The spline rows of the Distribution rollout (thickness, U, V and their labels) are enabled
// exactly when UseSpline is on and a spline is picked.
void UpdateSplineControls(Verrandor& object, HWND window);
// The Regular Pattern Settings' scale controls follow their "affect" check boxes.
void UpdatePatternControls(Verrandor& object, HWND window);
// The camera's near and far range spinners are disabled while UseCameraRanges is on at t.
void UpdateCameraSpinners(Verrandor& object, HWND window, TimeValue t);

}  // namespace verrandor
