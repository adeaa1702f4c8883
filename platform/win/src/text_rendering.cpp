// Text through FreeType, from the DejaVu fonts of Debian's fonts-dejavu-core package.
#include "text_rendering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace win_internal {
namespace {
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kDefaultCellHeight = 13;
constexpr int kBoldWeight = 600;

std::mutex fontsMutex;
FT_Library library = nullptr;

// The font files' vertical metrics in font units, read once; unitsPerEm 0 when the file
// cannot be opened.
struct FontFile {
  bool read = false;
  long unitsPerEm = 0, ascender = 0, descender = 0;
};
FontFile fontFiles[2];  // regular, bold
// Open faces by (bold, character height in 1/64 pixel); null when the face cannot be sized.
std::map<std::pair<bool, long>, FT_Face> faces;

const FontFile& ReadFontFile(bool bold) {
  FontFile& file = fontFiles[bold ? 1 : 0];
  if (file.read) return file;
  file.read = true;
  FT_Face face = nullptr;
  if (FT_New_Face(library, bold ? kBoldFont : kRegularFont, 0, &face) != 0) return file;
  file.unitsPerEm = face->units_per_EM;
  file.ascender = face->ascender;
  file.descender = face->descender;
  FT_Done_Face(face);
  return file;
}

// The character height in 1/64 pixel for a CreateFont height: a positive height is the
// cell (ascender plus descender), a negative one the character height itself.
long CharacterHeight64(const FontFile& file, int height) {
  if (height == 0) height = kDefaultCellHeight;
  if (height < 0) return static_cast<long>(-height) * 64;
  const double cellUnits = static_cast<double>(file.ascender - file.descender);
  return std::lround(height * 64.0 * static_cast<double>(file.unitsPerEm) / cellUnits);
}

FT_Face OpenFace(const FontSpec& font) {
  if (library == nullptr && FT_Init_FreeType(&library) != 0) return nullptr;
  const bool bold = font.weight >= kBoldWeight;
  const FontFile& file = ReadFontFile(bold);
  if (file.unitsPerEm == 0) return nullptr;
  const auto key = std::make_pair(bold, CharacterHeight64(file, font.height));
  if (auto found = faces.find(key); found != faces.end()) return found->second;
  FT_Face face = nullptr;
  if (FT_New_Face(library, bold ? kBoldFont : kRegularFont, 0, &face) == 0 &&
      FT_Set_Char_Size(face, 0, key.second, 72, 72) != 0) {
    FT_Done_Face(face);
    face = nullptr;
  }
  faces[key] = face;
  return face;
}

// The next code point of UTF-8 text; a broken sequence gives U+FFFD and skips one byte.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  const int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + extra >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t code = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    code = (code << 6) | (next & 0x3F);
  }
  i += extra + 1;
  return code;
}

// The font's ascender and descender at its size, in pixels, unrounded: the cell of a font
// made with a positive height is that height.
double Scaled(FT_Face face, FT_Short units) {
  return static_cast<double>(FT_MulFix(units, face->size->metrics.y_scale)) / 64.0;
}
int Ascent(FT_Face face) { return static_cast<int>(std::lround(Scaled(face, face->ascender))); }
int CellHeight(FT_Face face) {
  return static_cast<int>(std::lround(Scaled(face, face->ascender) - Scaled(face, face->descender)));
}

void Blend(uint8_t* pixel, COLORREF color, int coverage) {
  const int channels[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
  for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] + (channels[c] - pixel[c]) * coverage / 255);
}

void BlendGlyph(win_testing::WindowImage& surface, const FT_Bitmap& bitmap, int left, int top,
                COLORREF color) {
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= surface.height) continue;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column);
      if (x < 0 || x >= surface.width) continue;
      const int coverage = bitmap.buffer[row * bitmap.pitch + column];
      if (coverage == 0) continue;
      Blend(&surface.rgb[(static_cast<size_t>(y) * surface.width + x) * 3], color, coverage);
    }
  }
}
}  // namespace

TextExtent MeasureText(const FontSpec& font, std::string_view utf8) {
  std::lock_guard lock(fontsMutex);
  FT_Face face = OpenFace(font);
  if (face == nullptr) return {};
  TextExtent extent{0, CellHeight(face), Ascent(face)};
  for (size_t i = 0; i < utf8.size();) {
    if (FT_Load_Char(face, NextCodePoint(utf8, i), FT_LOAD_DEFAULT) != 0) continue;
    extent.width += static_cast<int>(face->glyph->advance.x >> 6);
  }
  return extent;
}

void DrawGlyphs(win_testing::WindowImage& surface, int x, int y, const FontSpec& font,
                std::string_view utf8, COLORREF color) {
  std::lock_guard lock(fontsMutex);
  FT_Face face = OpenFace(font);
  if (face == nullptr) return;
  const int baseline = y + Ascent(face);
  int penX = x;
  for (size_t i = 0; i < utf8.size();) {
    if (FT_Load_Char(face, NextCodePoint(utf8, i), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    BlendGlyph(surface, glyph->bitmap, penX + glyph->bitmap_left, baseline - glyph->bitmap_top, color);
    penX += static_cast<int>(glyph->advance.x >> 6);
  }
}

}  // namespace win_internal
