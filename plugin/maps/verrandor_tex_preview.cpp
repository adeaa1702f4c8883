// The colour-variation map's rollout: its dialog procedure and the preview grid it paints,
// a blend per cell for the Seed alone, one after the other from one generator.
#include <climits>
#include <cmath>

#include "host/gamma.h"
#include "maps/verrandor_tex.h"
#include "proxy/color_variation.h"

namespace verrandor {

namespace {
// Cells of the grid in the rollout's client pixels: 30 columns by 30 rows.
constexpr int kCellSize = 10;
constexpr int kFirstColumn = 13, kLastColumn = 303;
constexpr int kFirstRow = 140, kLastRow = 430;

// The low 8 bits of the integer part of channel x 255; what is not a number counts as 0.
BYTE CellByte(float channel) {
  double scaled = static_cast<double>(channel) * 255.0;
  if (std::isnan(scaled)) scaled = 0.0;
  scaled = std::fmin(std::fmax(scaled, static_cast<double>(INT_MIN)), static_cast<double>(INT_MAX));
  return static_cast<BYTE>(static_cast<int>(scaled) & 0xFF);
}

float WithDisplayGamma(float channel) {
  if (!gammaMgr.enable || !(channel > 0.0f)) return channel;
  return std::pow(channel, 1.0f / gammaMgr.dispGamma);
}
}  // namespace

COLORREF PreviewCellColor(Color c) {
  return RGB(CellByte(WithDisplayGamma(c.r)), CellByte(WithDisplayGamma(c.g)), CellByte(WithDisplayGamma(c.b)));
}

void VerrandorTex::DrawColorResult(HDC dc) {
  if (dc == nullptr || pblock == nullptr) return;
  // A copy of its own, so that the preview never writes what render threads read.
  Interval ignored = FOREVER;
  const ColorExpParams preview = ReadColorExpParams(*pblock, 0, ignored);
  RandGenerator rng;
  color_variation::SeedBlend(rng, 0, preview.seed);
  const HBRUSH brush = GetStockObject(DC_BRUSH);
  for (int x = kFirstColumn; x <= kLastColumn; x += kCellSize)
    for (int y = kFirstRow; y <= kLastRow; y += kCellSize) {
      const Color blend = color_variation::Defined(color_variation::Blend(rng, preview));
      SetDCBrushColor(dc, PreviewCellColor(blend));
      const RECT cell{x, y, x + kCellSize, y + kCellSize};
      FillRect(dc, &cell, brush);
    }
}

INT_PTR VerrandorTexDlgProc::DlgProc(TimeValue, IParamMap2*, HWND window, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      rolloutWnd = window;
      break;
    case WM_DESTROY:
      rolloutWnd = nullptr;
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      owner->DrawColorResult(dc);
      EndPaint(window, &paint);
      break;
    }
    default:
      break;
  }
  return FALSE;
}

}  // namespace verrandor
