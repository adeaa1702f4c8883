/*
 * Reads the brush parameters from the parameter block and converts them for the stroke code:
 * degrees to radians, percent to factors, and the base scale bounds to logarithms. The block must
 * not be null.
 */
#include "paint/brush_settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "paint/painter_params.h"

namespace verrandor {

namespace {
// Values are taken at time 0, so animated parameters do not follow the time slider.
float FloatAt0(IParamBlock2* pblock, ParamID id, int index = 0) {
  float value = 0.0f;
  Interval valid = FOREVER;
  pblock->GetValue(id, 0, value, valid, index);
  return value;
}
}  // namespace

BrushParams ReadBrushParams(IParamBlock2* pblock) {
  BrushParams params;
  params.radius = FloatAt0(pblock, kPainterBrushRadius);
  params.intensity = FloatAt0(pblock, kPainterBrushIntensity);
  params.softness = FloatAt0(pblock, kPainterBrushSoftness);
  return params;
}

PaintSettings ReadPaintSettings(IParamBlock2* pblock) {
  PaintSettings settings;
  settings.brush = ReadBrushParams(pblock);
  constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
  for (int k = 0; k < 3; ++k) settings.rotationRange[k] = FloatAt0(pblock, kPainterRandomRotate, k) * kDegreesToRadians;
  settings.useNormal = FloatAt0(pblock, kPainterUseNormal);
  settings.zRecovery = FloatAt0(pblock, kPainterZRecovery);
  // A bound of 100 percent becomes ln 1 = 0 and 200 percent about 0.693. The floor keeps zero or
  // negative percentages from giving an infinite or undefined logarithm.
  settings.logScaleMin = std::log(std::max(FloatAt0(pblock, kPainterBaseScale, 0) * 0.01f, 1e-9f));
  settings.logScaleMax = std::log(std::max(FloatAt0(pblock, kPainterBaseScale, 1) * 0.01f, 1e-9f));
  for (int k = 0; k < 3; ++k) {
    settings.localScaleFrom[k] = FloatAt0(pblock, kPainterRandomScale1, k) * 0.01f;
    settings.localScaleTo[k] = FloatAt0(pblock, kPainterRandomScale2, k) * 0.01f;
  }
  return settings;
}

}  // namespace verrandor
