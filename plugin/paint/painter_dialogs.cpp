// The paint object's dialog templates, in pixels.
#include "paint/painter_objects_dlg_proc.h"
#include "scatter/rollout_layout.h"
#include "scatter/verrandor_bitmap_ids.h"

namespace verrandor {

namespace {
// BS_AUTOCHECKBOX makes the box flip its own check mark on a click, and WS_TABSTOP lets the Tab
// key reach it.
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;

// Laid out by hand: the controls keep between x = 6 and x = 156, which leaves 6 of the 162 pixels
// free on both sides. The three buttons under the list end at 54, 105 and 156, 3 pixels apart. An
// edit field and its spinner touch (84 + 56 = 140), so they have to move together.
DialogTemplate PaintObjectsDialog() {
  // The labels with id -1 cannot be told apart by id; those of Probability and Collision Rate can.
  // The lowest control ends at 428 + 14 = 442 of 470.
  return {kPaintObjectsDialog,
          "Paint Objects",
          162,
          470,
          0,
          {
              {"PainterListBoxView", kPainterObjectList, "", 6, 6, 150, 152, 0},
              {CUSTBUTTONWINDOWCLASS, kPainterPickObjectsButton, "Pick", 6, 162, 48, 20, 0},
              {CUSTBUTTONWINDOWCLASS, kPainterAddByListButton, "List", 57, 162, 48, 20, 0},
              {CUSTBUTTONWINDOWCLASS, kPainterDeleteObjectsButton, "Delete", 108, 162, 48, 20, 0},
              {"Static", kPainterProbabilityLabel, "Probability", 6, 190, 76, 14, SS_LEFT},
              {CUSTEDITWINDOWCLASS, kPainterProbabilityEdit, "", 84, 188, 56, 16, 0},
              {SPINNERWINDOWCLASS, kPainterProbabilitySpinner, "", 140, 188, 10, 16, 0},
              {"Static", kPainterCollisionRateLabel, "Collision Rate", 6, 210, 76, 14, SS_LEFT},
              {CUSTEDITWINDOWCLASS, kPainterCollisionRateEdit, "", 84, 208, 56, 16, 0},
              {SPINNERWINDOWCLASS, kPainterCollisionRateSpinner, "", 140, 208, 10, 16, 0},
              {CUSTBUTTONWINDOWCLASS, kPaintButton, "Paint", 6, 232, 73, 22, 0},
              {CUSTBUTTONWINDOWCLASS, kEraseButton, "Erase", 83, 232, 73, 22, 0},
              {"Static", -1, "Brush Radius:", 6, 262, 80, 14, SS_LEFT},
              {CUSTEDITWINDOWCLASS, 1186, "", 90, 260, 56, 16, 0},
              {SPINNERWINDOWCLASS, 1187, "", 146, 260, 10, 16, 0},
              {"Static", -1, "Softness:", 6, 282, 80, 14, SS_LEFT},
              {CUSTEDITWINDOWCLASS, 1189, "", 90, 280, 56, 16, 0},
              {SPINNERWINDOWCLASS, 1190, "", 146, 280, 10, 16, 0},
              {"Static", -1, "Intensity:", 6, 302, 80, 14, SS_LEFT},
              {CUSTEDITWINDOWCLASS, 1192, "", 90, 300, 56, 16, 0},
              {SPINNERWINDOWCLASS, 1193, "", 146, 300, 10, 16, 0},
              {"Button", kSelectByListButton, "Select By List", 6, 326, 150, 16, 0},
              {"Button", kHideSelectedButton, "Hide Selected", 6, 344, 150, 16, 0},
              {"Button", kHideUnselectedButton, "Hide Unselected", 6, 362, 150, 16, 0},
              {"Button", kUnhideAllButton, "Unhide All", 6, 380, 150, 16, 0},
              {"Button", kPainterCollapseButton, "Collapse to Single Mesh", 6, 404, 150, 16, 0},
              {"Button", 1096, "VerrandorPainter Is On", 6, 428, 150, 14, kCheckBox},
          }};
}

DialogTemplate SurfacesDialog() {
  return {kSurfacesDialog,
          "Surfaces",
          162,
          190,
          0,
          {
              {"SurfaceListBoxView", kPainterSurfaceList, "", 6, 6, 150, 152, 0},
              {CUSTBUTTONWINDOWCLASS, kPainterPickSurfacesButton, "Pick", 6, 162, 48, 20, 0},
              {CUSTBUTTONWINDOWCLASS, kPainterAddSurfacesByListButton, "List", 57, 162, 48, 20, 0},
              {CUSTBUTTONWINDOWCLASS, kPainterDeleteSurfacesButton, "Delete", 108, 162, 48, 20, 0},
          }};
}

// The rollouts run by the parameter map alone.
DialogTemplate RotateDialog() {
  // The calls give no positions, only the rows in order, with two control ids for each spinner.
  // Dialog comes last because it answers the finished template.
  return RolloutLayout()
      .Label(-1, "Random Rotation:")
      .Spinner("X:", 1071, 1072)
      .Spinner("Y:", 1075, 1076)
      .Spinner("Z:", 1077, 1078)
      .Spinner("Use Normal:", 1079, 1080)
      .Spinner("Z Recovery:", 1081, 1082)
      .Dialog(149, "Rotate");
}

// A pair takes four ids. Those of the X row do not run on (1109, then 1118 to 1120), so check for
// a free id before adding a row.
DialogTemplate ScaleDialog() {
  return RolloutLayout()
      .Label(-1, "Global Scale %:")
      .Heads("From", "To")
      .SpinnerPair("", 1067, 1068, 1069, 1070)
      .Label(-1, "Local Scale %:")
      .Heads("From", "To")
      .SpinnerPair("X:", 1109, 1118, 1119, 1120)
      .SpinnerPair("Y:", 1121, 1122, 1123, 1124)
      .SpinnerPair("Z:", 1125, 1126, 1127, 1128)
      .Dialog(150, "Scale");
}

// WS_GROUP on the first radio button opens the group, so the other two have to follow it directly.
// 1109 and 1118 occur in the Scale dialog as well; a control id has to be unique only within its
// own dialog.
DialogTemplate AnimationDialog() {
  return RolloutLayout()
      .Radio(1116, "Loop", WS_GROUP)
      .Radio(1117, "Ping Pong")
      .Radio(1118, "Single")
      .Spinner("Samples:", 1104, 1105)
      .Spinner("Speed:", 1106, 1107)
      .Check(1108, "Fractional Frames")
      .Spinner("From:", 1109, 1110)
      .Spinner("To:", 1111, 1112)
      .Dialog(151, "Animation");
}

DialogTemplate PreviewDialog() {
  return RolloutLayout()
      .Radio(1087, "Box", WS_GROUP)
      .Radio(1088, "Cross")
      .Radio(1089, "Points,  Count:")
      .Radio(1090, "None")
      .Spinner("", 1075, 1076)
      .Spinner("Dummy Size:", 1063, 1064)
      .Dialog(146, "Preview");
}

}  // namespace

// Builds the templates anew on each call. The functions above are local to this source, so a
// dialog not listed here reaches no caller.
std::vector<DialogTemplate> PainterDialogs() {
  return {PaintObjectsDialog(), SurfacesDialog(), RotateDialog(), ScaleDialog(), AnimationDialog(), PreviewDialog()};
}

}  // namespace verrandor
