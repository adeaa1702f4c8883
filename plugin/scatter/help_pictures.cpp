#include "scatter/help_pictures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "scatter/verrandor.h"
#include "win/windows.h"

namespace verrandor {
namespace {
constexpr int kPictureWidth = 140;
constexpr int kPictureHeight = 50;

bool helpPicturesShown = false;
bool helpPicturesApplied = true;  // the templates show their pictures

struct Placed {
  HWND window;
  int left, top, width, height;
};

BOOL CALLBACK Collect(HWND window, LPARAM param) {
  char className[32] = {};
  GetClassName(window, className, sizeof className);
  if (std::strcmp(className, "EDITDUMMY") == 0 || std::strcmp(className, "Edit") == 0) return TRUE;
  RECT rect;
  GetWindowRect(window, &rect);
  POINT corner{rect.left, rect.top};
  MapWindowPoints(nullptr, GetParent(window), &corner, 1);
  reinterpret_cast<std::vector<Placed>*>(param)->push_back(
      Placed{window, corner.x, corner.y, rect.right - rect.left, rect.bottom - rect.top});
  return TRUE;
}

bool IsPicture(const Placed& placed) { return placed.width == kPictureWidth && placed.height == kPictureHeight; }

void Relayout(HWND panel, bool show) {
  std::vector<Placed> windows;
  EnumChildWindows(panel, Collect, reinterpret_cast<LPARAM>(&windows));
  const int shift = show ? kPictureHeight : -kPictureHeight;
  int total = 0;
  for (const Placed& picture : windows) {
    if (!IsPicture(picture)) continue;
    const int pictureTop = picture.top;
    for (Placed& other : windows)
      if (other.top > pictureTop) other.top += shift;
    total += shift;
  }
  for (const Placed& placed : windows) {
    if (IsPicture(placed)) ShowWindow(placed.window, show ? SW_SHOW : SW_HIDE);
    SetWindowPos(placed.window, HWND_BOTTOM, placed.left, placed.top, 0, 0, SWP_NOSIZE);
  }
  RECT rect;
  GetWindowRect(panel, &rect);
  SetWindowPos(panel, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top + total,
               SWP_NOMOVE | SWP_NOZORDER);
}
}  // namespace

bool HelpPicturesShown() { return helpPicturesShown; }
void SetHelpPicturesShown(bool shown) { helpPicturesShown = shown; }
void MarkHelpPicturesShownByTemplates() { helpPicturesApplied = true; }

// Only this object's open rollouts: other panels of the command panel keep their layout.
void ToggleHelpPictures(Verrandor& object) {
  if (helpPicturesApplied == helpPicturesShown) return;
  for (HWND panel : object.rolloutWindows)
    if (panel != nullptr && IsWindow(panel)) Relayout(panel, helpPicturesShown);
  helpPicturesApplied = helpPicturesShown;
}

}  // namespace verrandor
