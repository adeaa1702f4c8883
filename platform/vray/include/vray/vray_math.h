#pragma once
// Value types of the renderer SDK: vectors in single and double precision, and the affine
// transform of its primitives (a 3x3 part in single precision and a translation in double),
// those of the ray tracer underneath.
// Points are row vectors, as in the host: p' = p.x * m[0] + p.y * m[1] + p.z * m[2] + offs.
#include "trace/affine.h"

namespace VUtils {

using Vector = trace::Vector;
using DVector = trace::DVector;
using Transform = trace::Transform;

}  // namespace VUtils
