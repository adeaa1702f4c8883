// The plug-in's resources: its dialog templates, in pixels.
#include <cstdlib>

#include "host/custcont.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "win/windows.h"

namespace verrandor {

namespace {
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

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

// Builds a rollout's controls top to bottom in rows of the panel's 150-pixel width: a label on
// the left, the value (an edit with its spinner, a button, a swatch) on the right.
class RolloutLayout {
 public:
  RolloutLayout& Label(int id, LPCSTR text, int lines = 1) {
    controls.push_back({"Static", id, text, 6, y, 150, 14 * lines, SS_LEFT});
    y += 14 * lines + 4;
    return *this;
  }
  RolloutLayout& Spinner(LPCSTR label, int editId, int spinnerId, int labelId = -1) {
    controls.push_back({"Static", labelId, label, 6, y + 2, 80, 14, SS_LEFT});
    controls.push_back({CUSTEDITWINDOWCLASS, editId, "", 90, y, 56, 16, 0});
    controls.push_back({SPINNERWINDOWCLASS, spinnerId, "", 146, y, 10, 16, 0});
    y += 20;
    return *this;
  }
  RolloutLayout& Check(int id, LPCSTR text) {
    controls.push_back({"Button", id, text, 6, y, 150, 14, kCheckBox});
    y += 18;
    return *this;
  }
  RolloutLayout& Radio(int id, LPCSTR text) {
    controls.push_back({"Button", id, text, 12, y, 144, 14, kRadio});
    y += 18;
    return *this;
  }
  // A custom button (texture map, node pick) or a colour swatch with an optional check box in
  // front of it.
  RolloutLayout& Button(LPCSTR className, int id, LPCSTR text, int checkId = -1, LPCSTR checkText = "") {
    int x = 6;
    if (checkId != -1) {
      controls.push_back({"Button", checkId, checkText, 6, y + 2, 62, 14, kCheckBox});
      x = 70;
    }
    controls.push_back({className, id, text, x, y, 156 - x, 18, 0});
    y += 22;
    return *this;
  }
  RolloutLayout& Push(int id, LPCSTR text) {
    controls.push_back({"Button", id, text, 6, y, 150, 16, BS_PUSHBUTTON | WS_TABSTOP});
    y += 20;
    return *this;
  }
  // A check box with a "Curve..." button on its right.
  RolloutLayout& CurveRow(int checkId, LPCSTR text, int curveButtonId) {
    controls.push_back({"Button", checkId, text, 6, y + 1, 96, 14, kCheckBox});
    controls.push_back({"Button", curveButtonId, "Curve...", 104, y, 52, 16, BS_PUSHBUTTON | WS_TABSTOP});
    y += 20;
    return *this;
  }
  DialogTemplate Dialog(int id, LPCSTR title) const { return {id, title, 162, y + 6, 0, controls}; }

 private:
  std::vector<DialogControl> controls;
  int y = 6;
};

DialogTemplate DistributionDialog() {
  return RolloutLayout()
      .Button(CUSTBUTTONWINDOWCLASS, 1022, "None", 1094, "Surface")
      .Button(CUSTBUTTONWINDOWCLASS, 1130, "None", 1095, "Spline")
      .Label(1163, "Spline Option:")
      .Spinner("Thickness:", 1097, 1098, 1158)
      .Label(1162, "Object Distance:\n(for Regular Pattern)\nUse Scale Mult = 1.0", 3)
      .Spinner("U:", 1099, 1100, 1160)
      .Spinner("V:", 1101, 1102, 1161)
      .Spinner("Count:", 1065, 1066)
      .Spinner("Seed:", 1090, 1091)
      .Radio(1117, "Random Position")
      .Radio(1118, "Regular Pattern")
      .Button(CUSTBUTTONWINDOWCLASS, 1023, "None", 1092, "Density")
      .Button(COLORSWATCHWINDOWCLASS, 1024, "", 1093, "Color")
      .Spinner("Color Range:", 1067, 1068)
      .Dialog(138, "Distribution");
}

DialogTemplate RegularPatternDialog() {
  return RolloutLayout()
      .Spinner("Pattern Scale:", 1067, 1068)
      .Spinner("Map Channel:", 1119, 1120)
      .Label(-1, "Structure:")
      .Radio(1121, "Square")
      .Radio(1122, "Triangle")
      .Radio(1123, "Hexagon")
      .Spinner("Random Shift:", 1124, 1125)
      .Check(1094, "Affect Transform")
      .Label(1132, "Affect Scale:")
      .Check(1095, "On")
      .Spinner("XY Scale", 1134, 1135, 1133)
      .Label(1136, "Affect Z Scale:")
      .Check(1096, "On")
      .Spinner("Z Scale", 1138, 1139, 1137)
      .Dialog(143, "Regular Pattern Settings");
}

DialogTemplate RandomPositionDialog() {
  return RolloutLayout()
      .Check(1105, "Use Surface Density")
      .Spinner("Density:", 1103, 1104)
      .Spinner("Per Unit:", 1106, 1107)
      .Dialog(144, "Random Position Settings");
}

DialogTemplate BorderBehaviourDialog() {
  return RolloutLayout()
      .Check(1140, "Surface Border")
      .Check(1141, "Spline Border")
      .Spinner("Distance:", 1126, 1144)
      .CurveRow(1142, "Density", 1145)
      .CurveRow(1146, "Scale", 1147)
      .CurveRow(1148, "Sink", 1149)
      .Dialog(141, "Border Behaviour");
}

DialogTemplate CameraAdaptationDialog() {
  return RolloutLayout()
      .Button(CUSTBUTTONWINDOWCLASS, 1168, "None")
      .Check(1159, "Use Camera Ranges")
      .Spinner("Near Range:", 1157, 1158)
      .Spinner("Far Range:", 1151, 1152)
      .Check(1150, "Use Far Clipping")
      .CurveRow(1154, "Density", 1153)
      .CurveRow(1156, "Scale", 1155)
      .Check(1160, "Use FOV Clipping")
      .Spinner("FOV Offset:", 1161, 1162)
      .Dialog(142, "Camera Adaptation");
}

DialogTemplate AnimationDialog() {
  return RolloutLayout()
      .Radio(1116, "Static")
      .Radio(1117, "Play Once")
      .Radio(1118, "Loop")
      .Spinner("Samples:", 1104, 1105)
      .Spinner("Speed:", 1106, 1107)
      .Check(1108, "Fractional Frames")
      .Spinner("Offset From:", 1109, 1110)
      .Spinner("Offset To:", 1111, 1112)
      .Button(CUSTBUTTONWINDOWCLASS, 1164, "None", 1165, "Shift")
      .Dialog(133, "Animation");
}

DialogTemplate PreviewDialog() {
  return RolloutLayout()
      .Radio(1200, "Off")
      .Radio(1092, "Points")
      .Radio(1093, "Boxes")
      .Radio(1094, "Meshes")
      .Spinner("Point Size:", 1075, 1076)
      .Spinner("Count:", 1073, 1074)
      .Label(-1, "Display As:")
      .Radio(1088, "Dummies")
      .Radio(1089, "Bounding Boxes")
      .Radio(1091, "Proxies")
      .Radio(1090, "Meshes")
      .Spinner("Dummy Size:", 1063, 1064)
      .Check(1097, "Use Object Wire Color")
      .Check(1096, "Auto Update")
      .Push(1026, "Manual")
      .Dialog(132, "Preview");
}

const ModuleResources kResources{
    .dialogs =
        {
            {114,
             "Base Param",
             162,
             392,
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
                 {"Button", 1096, "Verrandor Is On", 6, 330, 150, 14, kCheckBox},
                 {"Static", -1, "Mask Contrast:", 6, 350, 80, 14, SS_LEFT},
                 {CUSTEDITWINDOWCLASS, 1224, "", 90, 348, 56, 16, 0},
                 {SPINNERWINDOWCLASS, 1225, "", 146, 348, 10, 16, 0},
                 {"Button", 1140, "Color", 6, 370, 62, 14, kCheckBox},
                 {CUSTBUTTONWINDOWCLASS, 1029, "None", 70, 368, 86, 18, 0},
             }},
            {kAboutDialog,
             "About",
             162,
             78,
             0,
             {
                 {"Static", 1113,
                  "Verrandor 1.2.0.12\n\nScatters copies of objects over surfaces and along splines.\nSelect objects in "
                  "Base Param, then pick the surfaces in Distribution.",
                  6, 6, 150, 66, SS_CENTER},
             }},
            DistributionDialog(),
            RegularPatternDialog(),
            RandomPositionDialog(),
            BorderBehaviourDialog(),
            CameraAdaptationDialog(),
            AnimationDialog(),
            PreviewDialog(),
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
