#pragma once
// The colour-variation parameters that the colour-variation map VerrandorTex hands to the
// V-Ray connector's EvalColorExp, with a fixed layout: 148 bytes for 32 and 64 bits alike.
#include <cstddef>
#include <cstdint>

#include "host/color.h"

class ShadeContext;

struct ColorExpParams {
  Color colors[8];          // the eight colours
  float amounts[8];         // the weight of each colour; 0 or less takes the colour out
  float mixContrast;        // exponent of the normalised random weights
  int32_t seed;             // added to the instance seed
  int32_t useObjectColor;   // 0/1: the instance's own colour
  int32_t mixWithRnd;       // 0/1: the instance colour combined with the random blend
  float mixValue;           // exponent of the combination
};

static_assert(sizeof(Color) == 12);
static_assert(sizeof(ColorExpParams) == 148);
static_assert(offsetof(ColorExpParams, amounts) == 96 && offsetof(ColorExpParams, mixContrast) == 128);
static_assert(offsetof(ColorExpParams, seed) == 132 && offsetof(ColorExpParams, useObjectColor) == 136);
static_assert(offsetof(ColorExpParams, mixWithRnd) == 140 && offsetof(ColorExpParams, mixValue) == 144);

// The connector's export "EvalColorExp": the colour of the hit that the shade context is
// shading, for the parameters; it writes the colour to *result and returns result.
using EvalColorExpProc = AColor* (*)(AColor* result, ShadeContext* sc, const ColorExpParams* params);
