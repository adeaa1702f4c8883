#include "scatter/help_pictures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/iparamm2.h"
#include "host/rollup_window.h"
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

// One panel of the rollup window: its help pictures shown or hidden, the windows below each
// picture moved by its height, and the panel's height changed by as much.
void Relayout(IRollupWindow& rollup, int index, bool show) {
  std::vector<Placed> windows;
  EnumChildWindows(rollup.GetPanelDlg(index), Collect, reinterpret_cast<LPARAM>(&windows));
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
  rollup.SetPanelHeight(index, rollup.GetPanelHeight(index) + total);
}

// The dialogs of the object's rollouts: those of its parameter maps and its About page.
std::vector<HWND> OwnDialogs(Verrandor& object) {
  std::vector<HWND> dialogs;
  if (IParamBlock2* block = object.pblock) {
    ParamBlockDesc2* desc = block->GetDesc();
    for (int r = 0; r < desc->RolloutCount(); ++r)
      if (IParamMap2* map = block->GetMap(desc->GetRollout(r).map); map != nullptr && map->GetHWnd() != nullptr)
        dialogs.push_back(map->GetHWnd());
  }
  if (object.aboutRollup != nullptr) dialogs.push_back(object.aboutRollup);
  return dialogs;
}
}  // namespace

bool HelpPicturesShown() { return helpPicturesShown; }
void SetHelpPicturesShown(bool shown) { helpPicturesShown = shown; }
void MarkHelpPicturesShownByTemplates() { helpPicturesApplied = true; }

// Every panel of the command panel that is one of this object's rollouts, open or rolled up;
// other objects' panels keep their layout.
void ToggleHelpPictures(Verrandor& object) {
  if (helpPicturesApplied == helpPicturesShown) return;
  Interface* ip = EditingInterface() != nullptr ? EditingInterface() : GetCOREInterface();
  IRollupWindow* rollup = ip->GetCommandPanelRollup();
  const std::vector<HWND> own = OwnDialogs(object);
  for (int i = 0; i < rollup->GetNumPanels(); ++i)
    if (std::find(own.begin(), own.end(), rollup->GetPanelDlg(i)) != own.end()) Relayout(*rollup, i, helpPicturesShown);
  helpPicturesApplied = helpPicturesShown;
}

}  // namespace verrandor
