// The bitmaps the plug-in draws itself.
#include <cstdlib>

#include "scatter/verrandor_bitmap_ids.h"
#include "scatter/verrandor_resources.h"
#include "win/windows.h"

namespace verrandor {

namespace {
// The list buttons' images, 48 x 20 each, side by side: an arrow pointing at a box (pick), a
// box of list lines (add by list), a cross (delete). Drawn pixels are dark; the mask leaves
// the rest transparent.
constexpr COLORREF kInk = RGB(30, 30, 30);
constexpr COLORREF kAccent = RGB(40, 90, 170);
constexpr COLORREF kCross = RGB(170, 30, 30);
constexpr COLORREF kClear = RGB(255, 0, 255);

COLORREF ListButtonPixel(int x, int y) {
  const int image = x / kListButtonImageWidth;
  const int u = x % kListButtonImageWidth, v = y;
  switch (image) {
    case 0: {
      // The arrow's head at (14, 4), a shaft down to the right; a box to pick on the right.
      const int dx = u - 14, dy = v - 4;
      if (dy >= 0 && dx >= 0 && dx <= dy && dy <= 9) return kInk;
      if (dy >= 6 && dy <= 12 && dx >= 3 && dx - 3 <= dy - 6 && dx - 3 >= dy - 8) return kInk;
      if (u >= 26 && u <= 36 && v >= 5 && v <= 15 && (u == 26 || u == 36 || v == 5 || v == 15)) return kAccent;
      return kClear;
    }
    case 1: {
      if (u >= 14 && u <= 34 && v >= 3 && v <= 16 && (u == 14 || u == 34 || v == 3 || v == 16)) return kInk;
      if (u >= 17 && u <= 31 && (v == 6 || v == 9 || v == 12)) return kAccent;
      return kClear;
    }
    default: {
      const int dx = u - 24, dy = v - 10;
      if (std::abs(dx) <= 6 && std::abs(dy) <= 6 && (std::abs(dx - dy) <= 1 || std::abs(dx + dy) <= 1)) return kCross;
      return kClear;
    }
  }
}

COLORREF ListButtonMask(int x, int y) { return ListButtonPixel(x, y) == kClear ? RGB(255, 255, 255) : RGB(0, 0, 0); }
}  // namespace

std::vector<BitmapResource> VerrandorBitmaps() {
  std::vector<BitmapResource> bitmaps{
      {kListButtonImagesBitmap, 3 * kListButtonImageWidth, kListButtonImageHeight, ListButtonPixel},
      {kListButtonMaskBitmap, 3 * kListButtonImageWidth, kListButtonImageHeight, ListButtonMask},
  };
  for (const BitmapResource& picture : HelpPictureBitmaps()) bitmaps.push_back(picture);
  return bitmaps;
}

}  // namespace verrandor
