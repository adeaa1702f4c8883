// The scatter object's dialog templates, in pixels: its thirteen rollouts and the About page.
#include "host/custcont.h"
#include "scatter/rollout_layout.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "scatter/verrandor_bitmap_ids.h"
#include "scatter/verrandor_resources.h"

namespace verrandor {

namespace {
// BS_AUTOCHECKBOX makes the box toggle itself on a click. Only the hand-placed dialog below uses
// this constant; the others get their check boxes from RolloutLayout.
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;

// Placed by hand in pixels, unlike the other rollouts, so inserting a row means moving all rows
// below it and raising the height. The picture starts at 392 and is 100 high, which leaves 6 of
// the 498 pixels as the bottom margin. The list, probability and mask controls carry ids from
// BaseParamControl because the dialog procedure serves them; the plain numbers 1096, 1224, 1225,
// 1140 and 1029 are tied to parameters in Params().
DialogTemplate BaseParamDialog() {
  return {114,
          "Base Param",
          162,
          498,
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
              // A picture of what the object does; it always shows.
              {"Static", -1, BitmapName(kBaseParamPicture), 11, 392, kHelpPictureWidth, 2 * kHelpPictureHeight, SS_BITMAP},
          }};
}

// Has no entry in Rollouts() because no parameter is shown here. The text is 66 high with 6 above
// and below, which gives the height of 78.
DialogTemplate AboutDialog() {
  return {kAboutDialog,
          "About",
          162,
          78,
          0,
          {
              {"Static", 1113,
               "Verrandor 1.2.0.12\n\nScatters copies of objects over surfaces and along splines.\nSelect objects in "
               "Base Param, then pick the surfaces in Distribution.",
               6, 6, 150, 66, SS_CENTER},
          }};
}

// The last two arguments of a Button row are the id and text of its check box: 1094 is bound to
// kUseSurface, 1095 to kUseSpline. The radio buttons store kUsePattern, 0 for 1117 and 1 for 1118.
// Labels that have an id instead of -1 can be looked up in the open dialog.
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
      .Radio(1117, "Random Position", WS_GROUP)
      .Radio(1118, "Regular Pattern")
      .Picture(kDistributionPicture)
      .Button(CUSTBUTTONWINDOWCLASS, 1023, "None", 1092, "Density")
      .Button(COLORSWATCHWINDOWCLASS, 1024, "", 1093, "Color")
      .Spinner("Color Range:", 1067, 1068)
      .Dialog(138, "Distribution");
}

// Ids have to be unique only within one dialog: 1067 and 1068 are the pattern scale here, the
// color range in Distribution and the base scale in Scale. The structure buttons store 0, 1 and 2
// in kPatternStructure, in the order shown.
DialogTemplate RegularPatternDialog() {
  return RolloutLayout()
      .Spinner("Pattern Scale:", 1067, 1068)
      .Spinner("Map Channel:", 1119, 1120)
      .Label(-1, "Structure:")
      .Radio(1121, "Square", WS_GROUP)
      .Radio(1122, "Triangle")
      .Radio(1123, "Hexagon")
      .Picture(kRegularPatternPicture)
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

// The check box is kUseSurfDensity, and the two spinners hold kSurfDensity and kSurfDensityUnit.
DialogTemplate RandomPositionDialog() {
  return RolloutLayout()
      .Check(1105, "Use Surface Density")
      .Spinner("Density:", 1103, 1104)
      .Spinner("Per Unit:", 1106, 1107)
      .Picture(kRandomPositionPicture)
      .Dialog(144, "Random Position Settings");
}

// The axis buttons store 0, 1 and 2 in kBorderSplineProjection; its default 2 selects Z.
DialogTemplate BorderSplineDialog() {
  return RolloutLayout()
      .Button(CUSTBUTTONWINDOWCLASS, 1130, "None", 1131, "Border")
      .RadioRow("Projection:", {{1132, "X"}, {1133, "Y"}, {1134, "Z"}})
      .Check(1136, "Inverse")
      .Picture(kBorderSplinePicture)
      .Dialog(140, "Border Spline");
}

// The first id of each CurveRow is its check box: 1142, 1146 and 1148 switch entries 0, 1 and 2 of
// kBorderFuncOn, so the rows must keep the order of that table. The distance spinner's ids 1126
// and 1144 are not consecutive.
DialogTemplate BorderBehaviourDialog() {
  return RolloutLayout()
      .Check(1140, "Surface Border")
      .Check(1141, "Spline Border")
      .Spinner("Distance:", 1126, 1144)
      .CurveRow(1142, "Density", 1145)
      .CurveRow(1146, "Scale", 1147)
      .CurveRow(1148, "Sink", 1149)
      .Picture(kBorderBehaviourPicture)
      .Dialog(141, "Border Behaviour");
}

// Check boxes 1154 and 1156 are entries 0 and 1 of kCameraDensityOn, density first. The camera
// button has no check box beside it; the options below it have their own.
DialogTemplate CameraAdaptationDialog() {
  return RolloutLayout()
      .Button(CUSTBUTTONWINDOWCLASS, 1168, "None")
      .Check(1159, "Use Camera Ranges")
      .Spinner("Near Range:", 1157, 1158)
      .Spinner("Far Range:", 1151, 1152)
      .Picture(kCameraAdaptationPicture)
      .Check(1150, "Use Far Clipping")
      .CurveRow(1154, "Density", 1153)
      .CurveRow(1156, "Scale", 1155)
      .Check(1160, "Use FOV Clipping")
      .Spinner("FOV Offset:", 1161, 1162)
      .Dialog(142, "Camera Adaptation");
}

// The two columns are stored differently. The Scale % pair holds entries 0 and 1 of one table,
// kBaseScale. In the random rows the left column is kRandomScale1 and the right one kRandomScale2,
// with the axis as the entry: the Y row is entry 1 of both.
DialogTemplate ScaleDialog() {
  return RolloutLayout()
      .Label(-1, "Scale %:")
      .Heads("From", "To")
      .SpinnerPair("", 1067, 1068, 1069, 1070)
      .Label(-1, "Random Scale %:")
      .Heads("From", "To")
      .SpinnerPair("X:", 1109, 1118, 1119, 1120)
      .SpinnerPair("Y:", 1121, 1122, 1123, 1124)
      .SpinnerPair("Z:", 1125, 1126, 1127, 1128)
      .Picture(kScalePicture)
      .Button(CUSTBUTTONWINDOWCLASS, 1027, "None", 1097, "Map")
      .Spinner("Min Scale:", 1093, 1094)
      .Dialog(137, "Scale");
}

// The left column is kConstRotate and the right one kRandomRotate, with X, Y and Z as entries 0 to
// 2. The right column's ids jump from 1072 to 1075, so they cannot be computed from the row. The
// map axes are the three entries of kUseRotationMap.
DialogTemplate RotateDialog() {
  return RolloutLayout()
      .Heads("Constant", "Random")
      .SpinnerPair("X:", 1146, 1147, 1071, 1072)
      .SpinnerPair("Y:", 1148, 1149, 1075, 1076)
      .SpinnerPair("Z:", 1150, 1151, 1077, 1078)
      .Picture(kRotatePicture)
      .Spinner("Use Normal:", 1079, 1080)
      .Spinner("Z Recovery:", 1081, 1082)
      .Button(CUSTBUTTONWINDOWCLASS, 1028, "None")
      .CheckRow("Map Axes:", {{1137, "X"}, {1138, "Y"}, {1139, "Z"}})
      .Spinner("Map Angle:", 1152, 1153)
      .Dialog(136, "Rotate");
}

// The left column is kRandomMove1 and the right one kRandomMove2, each row one axis.
DialogTemplate MoveDialog() {
  return RolloutLayout()
      .Heads("From", "To")
      .SpinnerPair("X:", 1081, 1082, 1098, 1099)
      .SpinnerPair("Y:", 1083, 1084, 1100, 1101)
      .SpinnerPair("Z:", 1085, 1086, 1102, 1103)
      .Picture(kMovePicture)
      .Dialog(135, "Move");
}

// Generating and receiving collisions are two separate parameters, both off by default.
DialogTemplate CollisionDialog() {
  return RolloutLayout()
      .Spinner("Radius %:", 1129, 1130)
      .Spinner("Height %:", 1131, 1132)
      .Spinner("Penetration:", 1133, 1134)
      .Picture(kCollisionPicture)
      .Check(1135, "Generate Collisions")
      .Check(1136, "Receive Collisions")
      .Dialog(134, "Collision");
}

// The buttons store 0, 1 and 2 in kAnimationType; its default 1 selects Ping Pong.
DialogTemplate AnimationDialog() {
  return RolloutLayout()
      .Radio(1116, "Loop", WS_GROUP)
      .Radio(1117, "Ping Pong")
      .Radio(1118, "Single")
      .Spinner("Samples:", 1104, 1105)
      .Spinner("Speed:", 1106, 1107)
      .Check(1108, "Fractional Frames")
      .Spinner("Offset From:", 1109, 1110)
      .Spinner("Offset To:", 1111, 1112)
      .Picture(kAnimationPicture)
      .Button(CUSTBUTTONWINDOWCLASS, 1164, "None", 1165, "Shift")
      .Dialog(133, "Animation");
}

// WS_GROUP starts a new radio group at Never and again at Box, so that choosing a type does not
// clear the chosen mode. Cross has id 1091 and Points 1090, so the ids do not rise in screen
// order; Params() lists them in the same order as here.
DialogTemplate PreviewDialog() {
  return RolloutLayout()
      .Label(-1, "Show Preview:")
      .Radio(1200, "Never", WS_GROUP)
      .Radio(1092, "Always")
      .Radio(1093, "When Selected")
      .Radio(1094, "When Editing")
      .Spinner("Point Size:", 1075, 1076)
      .Spinner("Count:", 1073, 1074)
      .Label(-1, "Preview Type:")
      .Radio(1088, "Box", WS_GROUP)
      .Radio(1089, "Pyramid")
      .Radio(1091, "Cross")
      .Radio(1090, "Points")
      .Spinner("Dummy Size:", 1063, 1064)
      .Check(1097, "Use Object Wire Color")
      .Check(1096, "Auto Update")
      .Push(1026, "Manual")
      .Dialog(132, "Preview");
}
}  // namespace

// Rollouts() refers to these templates by id, so their order here carries no meaning. A new
// rollout needs a template here and an entry there with the same id.
std::vector<DialogTemplate> VerrandorDialogs() {
  return {
      BaseParamDialog(),       AboutDialog(),        DistributionDialog(), RegularPatternDialog(),
      RandomPositionDialog(),  BorderSplineDialog(), BorderBehaviourDialog(), CameraAdaptationDialog(),
      ScaleDialog(),           RotateDialog(),       MoveDialog(),         CollisionDialog(),
      AnimationDialog(),       PreviewDialog(),
  };
}

}  // namespace verrandor
