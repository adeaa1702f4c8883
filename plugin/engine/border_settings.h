#pragma once
// What the border tests read from the distribution context: the switches of the "Border
// Behaviour" rollout and the border spline, the region and field built from them, and the
// three Border_Func curves.
#include <memory>

#include "engine/border_field.h"
#include "engine/border_region.h"
#include "engine/curve_value_range.h"
#include "host/curve.h"

namespace verrandor {

// Entries of Border_Func and Border_Func_On.
enum BorderFunc : int { kBorderDensity = 0, kBorderScale = 1, kBorderRotate = 2 };

struct BorderSettings {
  int borderAxis = 2;  // Border_Spline_Projection: 0 X, 1 Y, 2 Z
  int borderInverse = 0;
  int borderUseSurface = 0;
  int borderUseSpline = 0;

  int borderRegionOn = 0;  // the border spline's inside test is active
  BorderRegion borderRegion;

  std::unique_ptr<BorderFieldNode> borderField;
  float borderDistance = 0.0f;
  int borderFuncOn[3] = {0, 0, 0};
  const ICurve* borderCurve[3] = {nullptr, nullptr, nullptr};  // borrowed from the curve controls
  // The density curve's values over intervals of x, read once per computation; it serves only
  // while it was read from borderCurve[kBorderDensity].
  CurveValueRange densityRange;

  // Whether any of the three border functions is on: only they read the border field.
  bool AnyBorderFunctionOn() const {
    return borderFuncOn[kBorderDensity] || borderFuncOn[kBorderScale] ||
           borderFuncOn[kBorderRotate];
  }
};

}  // namespace verrandor
