#pragma once
// Text on window surfaces, drawn with FreeType (see wingdi.h for the font decisions).
#include <string_view>

#include "win/win_testing.h"

namespace win_internal {

struct FontSpec {
  int height = 0;  // as CreateFont takes it
  int weight = 400;
};

struct TextExtent {
  int width = 0;
  int cellHeight = 0;
  int ascent = 0;  // from the cell's top to the baseline
};

// The size of the text's cell; a font that cannot be opened measures every text empty.
TextExtent MeasureText(const FontSpec& font, std::string_view utf8);
// Draws the glyphs with their cell's top left at (x, y), blended in the colour, clipped to
// the surface.
void DrawGlyphs(win_testing::WindowImage& surface, int x, int y, const FontSpec& font,
                std::string_view utf8, COLORREF color);

}  // namespace win_internal
