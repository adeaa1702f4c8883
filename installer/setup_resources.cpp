// Setup's resources: its four pages, their banners and the agreement text.
//
// The pages are laid out in dialog units of the shell dialog font and placed in pixels at
// 3/2 pixel a horizontal unit and 13/8 a vertical one, so the 213 x 60 banner place is the
// banner's 320 x 97 pixels.
#include "setup_ids.h"
#include "setup_wizard.h"

// The agreement's bytes, as the file holds them.
asm(".section .rodata\n.global setup_agreement\n.hidden setup_agreement\nsetup_agreement:\n.incbin \"" SETUP_AGREEMENT_FILE
    "\"\n.global setup_agreement_end\n.hidden setup_agreement_end\nsetup_agreement_end:\n.previous\n");
// The two labels of the assembly above, declared as arrays so that their names stand for
// addresses; the end label minus the start label is the size. No terminator follows the bytes, so
// LoadAgreementText adds one to its own copy.
extern "C" const unsigned char setup_agreement[], setup_agreement_end[];

namespace {
// Integer division rounds down: X(213) is 639 / 2 = 319 and Y(60) is 780 / 8 = 97. The banner
// therefore takes its width from kBannerWidth, as X(213) would be one pixel short.
constexpr int X(int units) { return units * 3 / 2; }
constexpr int Y(int units) { return units * 13 / 8; }
constexpr int kBannerWidth = 320, kBannerHeight = 97;

// Position and size are converted separately, so a right edge can fall a pixel short: X(7) +
// X(205) is 10 + 307 = 317, while X(212) is 318.
DialogControl Control(LPCSTR className, int id, LPCSTR text, int x, int y, int width, int height, DWORD style) {
  return {className, id, text, X(x), Y(y), X(width), Y(height), style};
}

// A banner: a band from a page's colour into white, with a darker rule at its foot.
template <int R, int G, int B>
COLORREF Banner(int x, int y) {
  // The rule takes the last three rows, 94 to 96, at half the page's colour.
  if (y >= kBannerHeight - 3) return RGB(R / 2, G / 2, B / 2);
  // t runs from 0 at the left edge to 255 at x = 319, where each channel reaches 255. For the
  // welcome colour 32, 96, 64, x = 160 gives t = 127 and the colour 143, 175, 159.
  const int t = 255 * x / (kBannerWidth - 1);
  return RGB(R + (255 - R) * t / 255, G + (255 - G) * t / 255, B + (255 - B) * t / 255);
}

std::vector<DialogControl> Page(int banner, LPCSTR group, std::vector<DialogControl> controls) {
  // A bitmap control names its picture by its text, "#" followed by the resource number. These
  // numbers repeat the IDB_ constants and must change with them; a banner not tested for here
  // falls through to "#133". The id -1 marks controls that no page procedure looks up.
  std::vector<DialogControl> all = {
      {"Static", -1, banner == IDB_WELCOME     ? "#130"
                     : banner == IDB_AGREEMENT ? "#134"
                     : banner == IDB_VERSION   ? "#135"
                                               : "#133",
       X(3), Y(3), kBannerWidth, kBannerHeight, SS_BITMAP},
      Control("Button", -1, group, 7, 66, 205, 72, BS_GROUPBOX)};
  all.insert(all.end(), controls.begin(), controls.end());
  return all;
}

DialogTemplate SetupPage(int id, int banner, LPCSTR group, std::vector<DialogControl> controls) {
  return {id, kSetupCaption, X(219), Y(164), 0, Page(banner, group, std::move(controls))};
}

// The dialog ids run on from IDD_WELCOME in page order, because WizardMain adds currentPage to it.
// IDC_NEXT is the forward button on each page, whatever its caption, and the default one. The
// version list is sorted by the control itself, so its positions match the table rows only while
// the texts sort in row order.
const ModuleResources kSetupResources{
    .dialogs =
        {SetupPage(IDD_WELCOME, IDB_WELCOME, "Welcome to Verrandor Setup",
                   {Control("Static", -1, "This Wizard will setup Verrandor", 15, 78, 120, 8, SS_LEFT),
                    Control("Static", IDC_VERSION_TEXT, "", 140, 78, 60, 8, SS_LEFT),
                    Control("Static", -1, "WARNING!\nPlease exit 3d Studio Max before continue..", 15, 92, 190, 18,
                            SS_LEFT),
                    Control("Static", -1, "Click Next to Continue.", 15, 120, 150, 8, SS_LEFT),
                    Control("Button", IDC_NEXT, "Next >", 107, 143, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
                    Control("Button", IDC_CANCEL, "Cancel", 162, 143, 50, 14, WS_TABSTOP)}),
         SetupPage(IDD_AGREEMENT, IDB_AGREEMENT, "Licence Agreement",
                   {Control("Edit", IDC_TEXT, "", 13, 77, 193, 56, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER),
                    Control("Button", IDC_BACK, "< Back", 52, 143, 50, 14, WS_TABSTOP),
                    Control("Button", IDC_NEXT, "I Agree", 107, 143, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
                    Control("Button", IDC_CANCEL, "Cancel", 162, 143, 50, 14, WS_TABSTOP)}),
         SetupPage(IDD_VERSION, IDB_VERSION, "3ds Max Version",
                   {Control("Static", -1, "Please Select 3ds Max Version", 15, 78, 180, 8, SS_LEFT),
                    Control("ComboBox", IDC_VERSIONS, "", 15, 89, 120, 12,
                            CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP),
                    Control("Static", -1, "Path", 15, 108, 30, 8, SS_LEFT),
                    Control("Edit", IDC_PATH, "", 15, 118, 160, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
                    Control("Button", IDC_BROWSE, "...", 180, 118, 20, 12, WS_TABSTOP),
                    Control("Button", IDC_BACK, "< Back", 52, 143, 50, 14, WS_TABSTOP),
                    Control("Button", IDC_NEXT, "Setup", 107, 143, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
                    Control("Button", IDC_CANCEL, "Cancel", 162, 143, 50, 14, WS_TABSTOP)}),
         SetupPage(IDD_RESULT, IDB_RESULT, "Setup Result",
                   {Control("Edit", IDC_TEXT, "", 13, 77, 193, 56,
                            ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL | WS_BORDER),
                    Control("Button", IDC_NEXT, "Exit", 162, 143, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP)})},
    .strings = {},
    .bitmaps = {{IDB_WELCOME, kBannerWidth, kBannerHeight, Banner<32, 96, 64>},
                {IDB_AGREEMENT, kBannerWidth, kBannerHeight, Banner<40, 72, 128>},
                {IDB_VERSION, kBannerWidth, kBannerHeight, Banner<112, 80, 32>},
                {IDB_RESULT, kBannerWidth, kBannerHeight, Banner<24, 112, 112>}},
    .binaries = {{"TEXT", nullptr, IDR_AGREEMENT, setup_agreement,
                  static_cast<DWORD>(setup_agreement_end - setup_agreement)}},
};
// Objects in one file are initialised from top to bottom, so kSetupResources is complete when this
// constructor receives it.
const ResourceRegistration setupResources(kSetupResources);
}  // namespace
