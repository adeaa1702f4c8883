#pragma once
// The state the paint and erase modes share with the painter's display: which brush mode is
// active, where the cursor last was, and, while painting, the box of the paint surfaces. The
// modes write it; the display draws the brush circle from it and the world box reads it.
#include <cstdint>

#include "host/box3.h"
#include "host/ipoint2.h"

namespace verrandor {

// activeBrushMode values.
inline constexpr int32_t kNoBrushMode = 0;
inline constexpr int32_t kPaintBrushMode = 1;
inline constexpr int32_t kEraseBrushMode = 2;

struct BrushCursor {
  int32_t activeBrushMode = kNoBrushMode;
  // The mouse position of the last event of either mode, window pixels with y down: the centre
  // of the brush circle.
  IPoint2 lastBrushPoint;
  // World box around every paint surface, kept while the paint mode is active (empty otherwise).
  Box3 paintSurfaceBox;
};

// The one cursor state of the process (only one painter is edited at a time).
extern BrushCursor brushCursor;

}  // namespace verrandor
