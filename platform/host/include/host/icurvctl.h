#pragma once
// Curve controls: a reference target holding curves (curve.h) with the settings of the
// host's curve editor window. Made with Interface::CreateInstance(REF_TARGET_CLASS_ID,
// CURVE_CONTROL_CLASS_ID).
//
// Decisions of this host:
// - A new control has X and Y ranges 0..1, zoom (1, 1), scroll (0, 0), no curves, an empty
//   display mode and title, and is not active. A curve added by SetNumCurves starts as two
//   corner end points, (x min, y min) and (x max, y max).
// - SetXRange with rescaleKeys moves every point's x (and tangent x) from the old range to
//   the new one; a degenerate old range moves nothing.
// - The editor window is headless: SetActive only records whether it is open.
// - The resource maker is kept to answer GetResourceMaker and never called; clones and loaded
//   controls have none (their owner registers again).
// - Save and Load keep the ranges, zoom, scroll, title, display mode and every curve (points
//   and lookup-table size); Clone copies the same.
#include <memory>
#include <vector>

#include "host/bitarray.h"
#include "host/curve.h"
#include "host/mstr.h"
#include "host/ref.h"

inline constexpr Class_ID CURVE_CONTROL_CLASS_ID(0x14585773, 0x483a7dcf);

class ICurveCtl : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
  Class_ID ClassID() override { return CURVE_CONTROL_CLASS_ID; }
  void GetClassName(MSTR& name) override { name = _M("CurveControl"); }

  void SetXRange(float min, float max, BOOL rescaleKeys = TRUE);
  void SetYRange(float min, float max);
  Point2 GetXRange() const { return xRange; }
  Point2 GetYRange() const { return yRange; }
  void SetZoomValues(float xZoom, float yZoom);
  void GetZoomValues(float* xZoom, float* yZoom) const;
  void SetScrollValues(int xScroll, int yScroll);
  void GetScrollValues(int* xScroll, int* yScroll) const;

  void RegisterResourceMaker(ReferenceMaker* maker) { resourceMaker = maker; }
  ReferenceMaker* GetResourceMaker() const { return resourceMaker; }

  // Grows or shrinks the list of curves (negative counts as 0); existing curves stay.
  void SetNumCurves(int count, BOOL doUndo = FALSE);
  int GetNumCurves() const { return static_cast<int>(curves.size()); }
  // Curve i, or null outside 0 .. GetNumCurves() - 1.
  ICurve* GetControlCurve(int i);

  // Which curves the editor shows (bit i for curve i).
  void SetDisplayMode(const BitArray& mode) { displayMode = mode; }
  BitArray GetDisplayMode() const { return displayMode; }
  void SetTitle(const MCHAR* text) { title = text ? text : _M(""); }
  const MCHAR* GetTitle() const { return title.c_str(); }
  // Opens (TRUE) or closes the curve editor window.
  void SetActive(BOOL active) { isActive = active != FALSE; }
  BOOL IsActive() const { return isActive ? TRUE : FALSE; }

  ReferenceTarget* Clone(RemapDir& remap) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

 private:
  Point2 xRange{0.0f, 1.0f}, yRange{0.0f, 1.0f};
  float zoomX = 1.0f, zoomY = 1.0f;
  int scrollX = 0, scrollY = 0;
  ReferenceMaker* resourceMaker = nullptr;
  std::vector<std::unique_ptr<ICurve>> curves;
  BitArray displayMode;
  MSTR title;
  bool isActive = false;
};
