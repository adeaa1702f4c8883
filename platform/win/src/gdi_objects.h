#pragma once
// Pens, brushes and fonts behind GDI object handles.
#include "win/win_testing.h"
#include "win/windows.h"

namespace win_internal {

struct GdiObject {
  enum Kind { kPen, kBrush, kFont, kBitmap };
  Kind kind = kPen;
  bool stock = false;
  bool null = false;     // a null pen or brush
  bool dcColor = false;  // DC_PEN / DC_BRUSH: the context's own colour
  COLORREF color = 0;
  int height = 0, weight = FW_NORMAL;  // fonts
  win_testing::WindowImage pixels;  // bitmaps
  int selections = 0;    // contexts that hold it selected
};

// The live object of a handle, or null.
GdiObject* FindGdiObject(HGDIOBJ handle);
// Draws the image with its top left at (x, y) of the context, leaving the pixels where a
// mask has white; recorded as one bitmap call. False for an unknown context.
bool DrawImage(HDC dc, int x, int y, const win_testing::WindowImage& image, const win_testing::WindowImage* mask);
// Makes a live object of the description.
HGDIOBJ MakeGdiObject(GdiObject object);

}  // namespace win_internal
