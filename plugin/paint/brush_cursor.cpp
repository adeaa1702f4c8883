#include "paint/brush_cursor.h"

namespace verrandor {

BrushCursor brushCursor;

}  // namespace verrandor
