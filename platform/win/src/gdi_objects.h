#pragma once
// Pens, brushes and fonts behind GDI object handles.
#include "win/windows.h"

namespace win_internal {

struct GdiObject {
  enum Kind { kPen, kBrush, kFont };
  Kind kind = kPen;
  bool stock = false;
  bool null = false;     // a null pen or brush
  bool dcColor = false;  // DC_PEN / DC_BRUSH: the context's own colour
  COLORREF color = 0;
  int height = 0, weight = FW_NORMAL;  // fonts
  int selections = 0;    // contexts that hold it selected
};

// The live object of a handle, or null.
GdiObject* FindGdiObject(HGDIOBJ handle);

}  // namespace win_internal
