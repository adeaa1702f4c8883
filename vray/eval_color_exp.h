#pragma once
// The connector's one export besides the host entry points: the colour-variation map's colour
// of the hit the shade context is shading, from the seed and colour of the scattered instance
// hit (a hit on anything else: its node's handle and 0.36 grey). Outside V-Ray's shade
// context it answers transparent black. It writes *result and returns result.
#include "proxy/color_exp_params.h"
#include "win/windows.h"

DLLEXPORT AColor* EvalColorExp(AColor* result, ShadeContext* sc, const ColorExpParams* params) noexcept;
