// The plug-in's resources: its dialog templates, in pixels.
#include <cstdlib>

#include "host/custcont.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "win/windows.h"

namespace verrandor {

namespace {
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;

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

const ModuleResources kResources{
    .dialogs =
        {
            {114,
             "Base Param",
             162,
             330,
             0,
             {
                 {"ObjectListBoxView", kObjectList, "", 6, 6, 150, 152, 0},
                 {CUSTBUTTONWINDOWCLASS, kPickObjectsButton, "Pick", 6, 162, 48, 20, 0},
                 {CUSTBUTTONWINDOWCLASS, kAddByListButton, "List", 57, 162, 48, 20, 0},
                 {CUSTBUTTONWINDOWCLASS, kDeleteObjectsButton, "Delete", 108, 162, 48, 20, 0},
                 {"Static", kProbabilityLabel, "Probability", 6, 190, 70, 14, SS_LEFT},
                 {CUSTEDITWINDOWCLASS, kProbabilityEdit, "", 80, 188, 60, 16, 0},
                 {SPINNERWINDOWCLASS, kProbabilitySpinner, "", 140, 188, 10, 16, 0},
                 {"Static", kMaskLabel, "Mask", 6, 210, 40, 14, SS_LEFT},
                 {CUSTBUTTONWINDOWCLASS, kMaskButton, "None", 50, 208, 88, 18, 0},
                 {"Button", kMaskOnCheckBox, "", 142, 210, 14, 14, kCheckBox},
                 {"Button", kHelpPicturesButton, "Show Help Pictures", 6, 234, 150, 16, 0},
                 {"Button", kResetSettingsButton, "Reset All Settings to Default", 6, 252, 150, 16, 0},
                 {"Button", kCollapseButton, "Collapse to Single Mesh", 6, 270, 150, 16, 0},
                 {"Button", kSelectDependencesButton, "Select All Dependences", 6, 288, 150, 16, 0},
                 {"Button", kConvertToPainterButton, "Convert to VerrandorPainter", 6, 306, 150, 16, 0},
             }},
            {kAboutDialog,
             "About",
             162,
             60,
             0,
             {
                 {"Static", -1, "Verrandor 1.2.0.12", 6, 6, 150, 14, SS_CENTER},
                 {"Static", -1, "Scatters copies of objects over surfaces and splines.", 6, 24, 150, 28, SS_CENTER},
             }},
        },
    .strings = {},
    .bitmaps =
        {
            {kListButtonImagesBitmap, 3 * kListButtonImageWidth, kListButtonImageHeight, ListButtonPixel},
            {kListButtonMaskBitmap, 3 * kListButtonImageWidth, kListButtonImageHeight, ListButtonMask},
        },
};

const ResourceRegistration registration(kResources);
}  // namespace

}  // namespace verrandor
