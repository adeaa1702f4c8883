#include "paint/painter_objects_dlg_proc.h"

#include "host/interface.h"
#include "lists/list_rollout_controls.h"
#include "lists/pick_modes.h"
#include "paint/brush_modes.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "plugin_entry.h"
#include "scatter/rollout_layout.h"
#include "scatter/verrandor_bitmap_ids.h"

namespace verrandor {

namespace {
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr COLORREF kBrushButtonHighlight = RGB(255, 128, 0);
constexpr int kInstanceButtons[] = {kSelectByListButton, kHideSelectedButton, kHideUnselectedButton, kUnhideAllButton};

DialogTemplate PaintObjectsDialog() {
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
  return RolloutLayout()
      .Label(-1, "Random Rotation:")
      .Spinner("X:", 1071, 1072)
      .Spinner("Y:", 1075, 1076)
      .Spinner("Z:", 1077, 1078)
      .Spinner("Use Normal:", 1079, 1080)
      .Spinner("Z Recovery:", 1081, 1082)
      .Dialog(149, "Rotate");
}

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

ICustButton* BrushButton(HWND dialog, int id) {
  ICustButton* button = GetICustButton(GetDlgItem(dialog, id));
  if (button != nullptr) {
    button->SetType(CBT_CHECK);
    button->SetCheck(FALSE);
    button->SetHighlightColor(kBrushButtonHighlight);
  }
  return button;
}

}  // namespace

std::vector<DialogTemplate> PainterDialogs() { 
  return {PaintObjectsDialog(), SurfacesDialog(), RotateDialog(), ScaleDialog(), AnimationDialog(), PreviewDialog()};
}

VerrandorPainterSurfaceDlgProc* GetPainterSurfaceDlgProc() {
  static VerrandorPainterSurfaceDlgProc proc;
  return &proc;
}

void VerrandorPainterSurfaceDlgProc::SetThing(ReferenceTarget* thing) {
  painter = static_cast<VerrandorPainter*>(thing);
}

VerrandorBaseObject* VerrandorPainterSurfaceDlgProc::GetListOwner() { return painter; }

BOOL VerrandorPainterSurfaceDlgProc::AddPickedNodes(INodeTab& nodes) {
  return painter != nullptr ? painter->AddSurfaces(nodes) : FALSE;
}

void VerrandorPainterSurfaceDlgProc::UpdateList() {
  if (painter != nullptr) listBox.FillFromParamBlock(painter->pblock, kPainterSurfaces);
}

void VerrandorPainterSurfaceDlgProc::InitDialog(HWND window) {
  dialog = window;
  if (painter != nullptr) painter->surfacesRollup = window;
  imageList = MakeListButtonImages();
  pickButton = ListButton(window, kPainterPickSurfacesButton, imageList, 0);
  if (pickButton != nullptr) pickButton->SetType(CBT_CHECK);
  addByListButton = ListButton(window, kPainterAddSurfacesByListButton, imageList, 1);
  deleteButton = ListButton(window, kPainterDeleteSurfacesButton, imageList, 2);
  listBox.hwnd = GetDlgItem(window, kPainterSurfaceList);
  SetWindowLongPtr(listBox.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&listBox));
  ShowScrollBar(listBox.hwnd, SB_VERT, TRUE);
  UpdateList();
}

void VerrandorPainterSurfaceDlgProc::Destroy() {
  GetCOREInterface()->ClearPickMode();
  for (ICustButton** button : {&pickButton, &addByListButton, &deleteButton}) {
    ReleaseICustButton(*button);
    *button = nullptr;
  }
  if (imageList != nullptr) ImageList_Destroy(imageList);
  imageList = nullptr;
  if (painter != nullptr && painter->surfacesRollup == dialog) painter->surfacesRollup = nullptr;
  dialog = nullptr;
  listBox.hwnd = nullptr;
}

void VerrandorPainterSurfaceDlgProc::Command(int id) {
  Interface* core = GetCOREInterface();
  switch (id) {
    case kPainterPickSurfacesButton: {
      PickPainterSurfaceNode* mode = GetPickPainterSurfaceNode();
      mode->listDialog = this;
      core->SetPickMode(mode);
      UpdateList();
      break;
    }
    case kPainterAddSurfacesByListButton: {
      GetMultiObject callback(this);
      core->DoHitByNameDialog(&callback);
      break;
    }
    case kPainterDeleteSurfacesButton:
      if (painter != nullptr) painter->DeleteSurfaces(&listBox);
      listBox.ClearSelection();
      UpdateList();
      break;
    default: break;
  }
}

INT_PTR VerrandorPainterSurfaceDlgProc::DlgProc(TimeValue, IParamMap2*, HWND window, UINT message, WPARAM wParam,
                                                LPARAM) {
  switch (message) {
    case WM_INITDIALOG: InitDialog(window); return TRUE;
    case WM_DESTROY: Destroy(); return 0;
    case WM_COMMAND: Command(LOWORD(wParam)); return 0;
    default: return 0;
  }
}

VerrandorPainterObjectDlgProc* GetPainterObjectDlgProc() {
  static VerrandorPainterObjectDlgProc proc;
  return &proc;
}

void VerrandorPainterObjectDlgProc::SetThing(ReferenceTarget* thing) { painter = static_cast<VerrandorPainter*>(thing); }

VerrandorBaseObject* VerrandorPainterObjectDlgProc::GetListOwner() { return painter; }

BOOL VerrandorPainterObjectDlgProc::AddPickedNodes(INodeTab& nodes) {
  return painter != nullptr ? painter->AddObjects(nodes) : FALSE;
}

void VerrandorPainterObjectDlgProc::UpdateList() {
  if (painter != nullptr) listBox.FillFromParamBlock(painter->pblock, kPainterObjects);
}

void VerrandorPainterObjectDlgProc::InitDialog(HWND window) {
  dialog = window;
  if (painter != nullptr) painter->objectsRollup = window;
  paintButton = BrushButton(window, kPaintButton);
  eraseButton = BrushButton(window, kEraseButton);
  imageList = MakeListButtonImages();
  pickButton = ListButton(window, kPainterPickObjectsButton, imageList, 0);
  if (pickButton != nullptr) pickButton->SetType(CBT_CHECK);
  addByListButton = ListButton(window, kPainterAddByListButton, imageList, 1);
  deleteButton = ListButton(window, kPainterDeleteObjectsButton, imageList, 2);
  probabilitySpinner = PercentSpinner(window, kPainterProbabilitySpinner, kPainterProbabilityEdit);
  collisionRateSpinner = PercentSpinner(window, kPainterCollisionRateSpinner, kPainterCollisionRateEdit);
  listBox.hwnd = GetDlgItem(window, kPainterObjectList);
  SetWindowLongPtr(listBox.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&listBox));
  ShowScrollBar(listBox.hwnd, SB_VERT, TRUE);
  UpdateList();
  UpdateControls();
  EnableSubObjectButtons(painter != nullptr ? painter->subObjectLevel : 0);
}

void VerrandorPainterObjectDlgProc::EnableSubObjectButtons(int level) {
  if (dialog == nullptr) return;
  for (int id : kInstanceButtons) EnableWindow(GetDlgItem(dialog, id), level != 0);
}

void VerrandorPainterObjectDlgProc::UpdateControls() {
  if (dialog == nullptr) return;
  std::vector<int> entries;
  for (int r = 0; r < listBox.rowCount; ++r)
    if (listBox.GetRow(r)->selected) entries.push_back(listBox.GetRow(r)->sourceIndex);
  const bool any = !entries.empty() && painter != nullptr && painter->pblock != nullptr;
  for (ISpinnerControl* spinner : {probabilitySpinner, collisionRateSpinner}) {
    if (spinner == nullptr) continue;
    spinner->Enable(any);
    if (!any) spinner->SetIndeterminate(TRUE);
  }
  for (int id : {kPainterProbabilityLabel, kPainterCollisionRateLabel}) EnableWindow(GetDlgItem(dialog, id), any);
  if (!any) return;
  IParamBlock2* block = painter->pblock;
  const struct {
    ISpinnerControl* spinner;
    ParamID table;
  } columns[] = {{probabilitySpinner, kPainterObjectPercent}, {collisionRateSpinner, kPainterCollisionRate}};
  for (const auto& column : columns) {
    if (column.spinner == nullptr) continue;
    const float first = block->GetFloat(column.table, 0, entries[0]);
    bool same = true;
    for (int entry : entries) same = same && block->GetFloat(column.table, 0, entry) == first;
    if (same) {
      column.spinner->SetValue(first, FALSE);
      column.spinner->SetIndeterminate(FALSE);
    } else {
      column.spinner->SetIndeterminate(TRUE);
    }
  }
}

// The value is taken when the spinner button is released or Enter is pressed, not while
// dragging; an indeterminate spinner has no value to write.
void VerrandorPainterObjectDlgProc::WriteSpinner(int id) {
  const bool probability = id == kPainterProbabilityEdit || id == kPainterProbabilitySpinner;
  const bool collision = id == kPainterCollisionRateEdit || id == kPainterCollisionRateSpinner;
  if (!probability && !collision) return;
  ISpinnerControl* spinner = probability ? probabilitySpinner : collisionRateSpinner;
  if (painter == nullptr || spinner == nullptr || spinner->IsIndeterminate()) return;
  if (probability)
    painter->SetObjectProbability(spinner->GetFVal(), &listBox);
  else
    painter->SetObjectCollisionRate(spinner->GetFVal(), &listBox);
  UpdateList();
  UpdateControls();
}

// An active brush mode ends while its button still exists (its ExitMode unchecks it).
void VerrandorPainterObjectDlgProc::Destroy() {
  Interface* core = GetCOREInterface();
  core->ClearPickMode();
  DeleteBrushModes(core);
  // The list and the buttons go with the dialog.
  for (BrushCommandMode* mode : {static_cast<BrushCommandMode*>(ExistingPaintCommandMode()),
                                 static_cast<BrushCommandMode*>(ExistingEraseCommandMode())})
    if (mode != nullptr && mode->Painter() == painter) mode->Activate(painter, nullptr, nullptr);
  for (ICustButton** button : {&paintButton, &eraseButton, &pickButton, &addByListButton, &deleteButton}) {
    ReleaseICustButton(*button);
    *button = nullptr;
  }
  for (ISpinnerControl** spinner : {&probabilitySpinner, &collisionRateSpinner}) {
    ReleaseISpinner(*spinner);
    *spinner = nullptr;
  }
  if (imageList != nullptr) ImageList_Destroy(imageList);
  imageList = nullptr;
  if (painter != nullptr && painter->objectsRollup == dialog) painter->objectsRollup = nullptr;
  dialog = nullptr;
  listBox.hwnd = nullptr;
}

void VerrandorPainterObjectDlgProc::Command(int id) {
  Interface* core = GetCOREInterface();
  switch (id) {
    case kPaintButton:
    case kEraseButton: {
      ICustButton* button = id == kPaintButton ? paintButton : eraseButton;
      BrushCommandMode* mode = id == kPaintButton ? static_cast<BrushCommandMode*>(GetPaintCommandMode())
                                                  : static_cast<BrushCommandMode*>(GetEraseCommandMode());
      if (button == nullptr || painter == nullptr) break;
      // The button does not check itself: a click asks for the other state.
      if (!button->IsChecked()) {
        mode->Activate(painter, &listBox, GetDlgItem(dialog, id));
        core->SetCommandMode(mode);
      } else {
        core->DeleteMode(mode);
      }
      break;
    }
    case kPainterPickObjectsButton: {
      PickPainterObjectNode* mode = GetPickPainterObjectNode();
      mode->listDialog = this;
      core->SetPickMode(mode);
      UpdateControls();
      break;
    }
    case kPainterAddByListButton: {
      GetMultiObject callback(this);
      core->DoHitByNameDialog(&callback);
      break;
    }
    case kPainterDeleteObjectsButton:
      if (painter != nullptr) painter->DeleteObjects(&listBox);
      listBox.ClearSelection();
      UpdateList();
      UpdateControls();
      break;
    case kPainterObjectList: UpdateControls(); break;
    case kPainterCollapseButton:
      MessageBeep(MB_OK);
      if (painter != nullptr) painter->CollapseToMesh();
      break;
    case kSelectByListButton:
      if (painter != nullptr) painter->SelectByList(&listBox);
      break;
    case kHideSelectedButton:
    case kHideUnselectedButton:
      if (painter != nullptr) painter->HideInstances(id == kHideSelectedButton ? 1 : 0);
      break;
    case kUnhideAllButton:
      if (painter != nullptr) painter->UnhideAllInstances();
      break;
    default:
      break;
  }
}

INT_PTR VerrandorPainterObjectDlgProc::DlgProc(TimeValue, IParamMap2*, HWND window, UINT message, WPARAM wParam,
                                               LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(window);
      return TRUE;
    case WM_DESTROY:
      Destroy();
      return 0;
    case WM_COMMAND:
      Command(LOWORD(wParam));
      return 0;
    case CC_SPINNER_BUTTONUP:
    case WM_CUSTEDIT_ENTER:
      WriteSpinner(LOWORD(wParam));
      return 0;
    default:
      return 0;
  }
}

}  // namespace verrandor
