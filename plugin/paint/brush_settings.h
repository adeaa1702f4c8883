#pragma once
// The paint object's brush settings as the paint and erase modes use them during one stroke:
// read from its parameter block at time 0 when the stroke starts, converted to the units the
// stroke computes in.
#include "host/iparamb2.h"

namespace verrandor {

// What both brush modes read: parameters 5, 6 and 7.
struct BrushParams {
  float radius = 0.0f;     // Brush_Radius, in viewport pixels
  float intensity = 0.0f;  // Brush_Intensity
  float softness = 0.0f;   // Brush_Softness
};

// What the paint mode reads besides.
struct PaintSettings {
  BrushParams brush;
  float rotationRange[3] = {};  // Random_Rotate X, Y, Z in radians
  float useNormal = 0.0f;       // Use_Normal: 0 upright, 1 along the surface normal, above 1 past it
  float zRecovery = 0.0f;       // Z_Recovery
  // ln of the two Base_Scale bounds (percent / 100), each at least ln(1e-9).
  float logScaleMin = 0.0f, logScaleMax = 0.0f;
  // Random_Scale1 and Random_Scale2, X, Y, Z, as factors (percent / 100).
  float localScaleFrom[3] = {}, localScaleTo[3] = {};
};

BrushParams ReadBrushParams(IParamBlock2* pblock);
PaintSettings ReadPaintSettings(IParamBlock2* pblock);

}  // namespace verrandor
