// The texture maps' resources: the rollout dialogs of the colour-variation map (124) and
// of the mask map (129), in pixels.
#include <string>

#include "host/custcont.h"
#include "maps/verrandor_mask_class_desc.h"
#include "maps/verrandor_tex_class_desc.h"
#include "win/windows.h"

namespace verrandor {

namespace {
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;

// Labels of the two dialogs' rows, kept for the templates' lifetime.
struct RowLabels {
  std::string color[8], number[8];
  RowLabels() {
    for (int i = 0; i < 8; ++i) {
      color[i] = "Color" + std::to_string(i + 1) + ":";
      number[i] = std::to_string(i + 1);
    }
  }
};
const RowLabels labels;

// Colours 1-4 in the left column, 5-8 in the right one; each row a label, a swatch and the
// amount's edit and spinner.
void AddColorRows(std::vector<DialogControl>& controls) {
  for (int i = 0; i < 8; ++i) {
    const int x = i < 4 ? 6 : 166, y = 6 + 15 * (i % 4);
    controls.push_back({"Static", -1, labels.color[i].c_str(), x, y + 2, 44, 12, SS_LEFT});
    controls.push_back({COLORSWATCHWINDOWCLASS, 1022 + i, "", x + 46, y, 30, 14, 0});
    controls.push_back({CUSTEDITWINDOWCLASS, 1093 + 2 * i, "", x + 80, y, 40, 14, 0});
    controls.push_back({SPINNERWINDOWCLASS, 1094 + 2 * i, "", x + 120, y, 10, 14, 0});
  }
}

DialogTemplate ColorVariationDialog() {
  DialogTemplate dialog{kTexDialog, "Base Param", 330, 455, 0, {}};
  AddColorRows(dialog.controls);
  dialog.controls.insert(dialog.controls.end(), {
      {"Static", -1, "Seed:", 6, 72, 44, 12, SS_LEFT},
      {CUSTEDITWINDOWCLASS, 1090, "", 52, 70, 60, 14, 0},
      {SPINNERWINDOWCLASS, 1091, "", 112, 70, 10, 14, 0},
      {"Static", -1, "Mix Contrast:", 166, 72, 70, 12, SS_LEFT},
      {CUSTEDITWINDOWCLASS, 1092, "", 240, 70, 50, 14, 0},
      {SPINNERWINDOWCLASS, 1109, "", 290, 70, 10, 14, 0},
      {"Button", 1114, "Use Obj. Color", 6, 90, 120, 14, kCheckBox},
      {"Button", 1115, "Mix with Color", 166, 90, 120, 14, kCheckBox},
      {"Static", -1, "Mix Value:", 166, 108, 70, 12, SS_LEFT},
      {CUSTEDITWINDOWCLASS, 1110, "", 240, 106, 50, 14, 0},
      {SPINNERWINDOWCLASS, 1111, "", 290, 106, 10, 14, 0},
      // The preview grid's cells lie inside, from (13, 140) to (313, 440).
      {"Button", -1, "Color Result", 6, 125, 314, 322, BS_GROUPBOX},
  });
  return dialog;
}

// One row per texture: its number, the Use check box, the texture's button, the Invert box.
DialogTemplate MaskDialog() {
  DialogTemplate dialog{kMaskDialog, "Base Param", 270, 190, 0, {}};
  dialog.controls.push_back({"Static", -1, "Texture", 38, 4, 60, 12, SS_LEFT});
  dialog.controls.push_back({"Static", -1, "Invert", 226, 4, 40, 12, SS_LEFT});
  for (int k = 1; k <= kMaskTextures; ++k) {
    const int row = 3 * (k - 1), y = 20 + 20 * (k - 1);
    dialog.controls.push_back({"Static", -1, labels.number[k - 1].c_str(), 6, y + 2, 12, 12, SS_LEFT});
    dialog.controls.push_back({"Button", 1112 + row, "", 20, y + 2, 14, 14, kCheckBox});
    dialog.controls.push_back({CUSTBUTTONWINDOWCLASS, 1111 + row, "None", 38, y, 180, 18, 0});
    dialog.controls.push_back({"Button", 1113 + row, "", 232, y + 2, 14, 14, kCheckBox});
  }
  return dialog;
}

const ModuleResources kResources{.dialogs = {ColorVariationDialog(), MaskDialog()}, .strings = {}};
const ResourceRegistration registration(kResources);
}  // namespace

}  // namespace verrandor
