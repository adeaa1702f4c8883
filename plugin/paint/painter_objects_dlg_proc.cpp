#include "paint/painter_objects_dlg_proc.h"

#include "host/interface.h"
#include "paint/brush_modes.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"

namespace verrandor {

namespace {
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr COLORREF kBrushButtonHighlight = RGB(255, 128, 0);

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
              {"Static", kPainterProbabilityLabel, "Probability", 6, 190, 70, 14, SS_LEFT},
              {CUSTEDITWINDOWCLASS, kPainterProbabilityEdit, "", 80, 188, 60, 16, 0},
              {SPINNERWINDOWCLASS, kPainterProbabilitySpinner, "", 140, 188, 10, 16, 0},
              {"Static", kPainterCollisionRateLabel, "Collision Rate", 6, 210, 70, 14, SS_LEFT},
              {CUSTEDITWINDOWCLASS, kPainterCollisionRateEdit, "", 80, 208, 60, 16, 0},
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

std::vector<DialogTemplate> PainterDialogs() { return {PaintObjectsDialog()}; }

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
  listBox.hwnd = GetDlgItem(window, kPainterObjectList);
  SetWindowLongPtr(listBox.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&listBox));
  ShowScrollBar(listBox.hwnd, SB_VERT, TRUE);
  UpdateList();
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
  for (ICustButton** button : {&paintButton, &eraseButton}) {
    ReleaseICustButton(*button);
    *button = nullptr;
  }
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
    case kPainterDeleteObjectsButton:
      if (painter != nullptr) painter->DeleteObjects(&listBox);
      listBox.ClearSelection();
      UpdateList();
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
    default:
      return 0;
  }
}

}  // namespace verrandor
