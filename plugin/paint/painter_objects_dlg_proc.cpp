/*
 * Runs the two rollouts that edit a painter's source objects and its surfaces. Each has a single
 * procedure object, which SetThing must point at the current painter before the window
 * initialises. InitDialog then acquires the controls and fills the list from the parameter block,
 * Command turns button clicks into painter calls or host modes, and Destroy ends the modes and
 * releases the controls. In the objects rollout the selected list rows also decide what the two
 * spinners show and which entries they write.
 */
#include "paint/painter_objects_dlg_proc.h"

#include "host/interface.h"
#include "lists/list_rollout_controls.h"
#include "lists/pick_modes.h"
#include "paint/brush_modes.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "plugin_entry.h"
#include "scatter/verrandor_bitmap_ids.h"

namespace verrandor {

namespace {
constexpr COLORREF kBrushButtonHighlight = RGB(255, 128, 0);
// These buttons follow the sub-object level in EnableSubObjectButtons; one left out of this array
// would not be greyed out there.
constexpr int kInstanceButtons[] = {kSelectByListButton, kHideSelectedButton, kHideUnselectedButton, kUnhideAllButton};

// Returns null when the dialog has no such control, so callers must test the result. The button
// starts unchecked each time the rollout opens.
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

// The static object outlives each dialog window, so pointers to it or to its list box stay valid
// between openings.
VerrandorPainterSurfaceDlgProc* GetPainterSurfaceDlgProc() {
  static VerrandorPainterSurfaceDlgProc proc;
  return &proc;
}

void VerrandorPainterSurfaceDlgProc::SetThing(ReferenceTarget* thing) {
  // The cast is unchecked: thing must be a VerrandorPainter or null.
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
  // The images must exist before the ListButton calls that take them, and the list's window handle
  // must be set before UpdateList fills the list.
  imageList = MakeListButtonImages();
  pickButton = ListButton(window, kPainterPickSurfacesButton, imageList, 0);
  if (pickButton != nullptr) pickButton->SetType(CBT_CHECK);
  addByListButton = ListButton(window, kPainterAddSurfacesByListButton, imageList, 1);
  deleteButton = ListButton(window, kPainterDeleteSurfacesButton, imageList, 2);
  listBox.hwnd = GetDlgItem(window, kPainterSurfaceList);
  // The window finds its list box object through this pointer, so the object must outlive the
  // window.
  SetWindowLongPtr(listBox.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&listBox));
  ShowScrollBar(listBox.hwnd, SB_VERT, TRUE);
  UpdateList();
}

void VerrandorPainterSurfaceDlgProc::Destroy() {
  // The surface pick mode was given this procedure as its listDialog, so picking ends before the
  // controls go.
  GetCOREInterface()->ClearPickMode();
  for (ICustButton** button : {&pickButton, &addByListButton, &deleteButton}) {
    ReleaseICustButton(*button);
    *button = nullptr;
  }
  // Destroyed after the buttons that were given these images have been released.
  if (imageList != nullptr) ImageList_Destroy(imageList);
  imageList = nullptr;
  // Cleared only if it still names this window. EndEditParams may have reset it already, and a
  // handle to another window must survive.
  if (painter != nullptr && painter->surfacesRollup == dialog) painter->surfacesRollup = nullptr;
  dialog = nullptr;
  listBox.hwnd = nullptr;
}

void VerrandorPainterSurfaceDlgProc::Command(int id) {
  Interface* core = GetCOREInterface();
  switch (id) {
    case kPainterPickSurfacesButton: {
      PickPainterSurfaceNode* mode = GetPickPainterSurfaceNode();
      // The mode needs to know which list it feeds before the host makes it current.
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
      // Cleared after the deletion, which is given the list box and would otherwise find no
      // selected rows.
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
    // Only the control id is read. The notification code in the high word is ignored, so every
    // notification from a button counts as its command.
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
  // Must follow UpdateList, since the spinners are set from the list's selected rows.
  UpdateControls();
  EnableSubObjectButtons(painter != nullptr ? painter->subObjectLevel : 0);
}

void VerrandorPainterObjectDlgProc::EnableSubObjectButtons(int level) {
  if (dialog == nullptr) return;
  for (int id : kInstanceButtons) EnableWindow(GetDlgItem(dialog, id), level != 0);
}

// Shows the values of the selected entries. If they all share one value the spinner shows it,
// otherwise it is indeterminate: 40 and 40 show 40, while 40 and 70 show none. With no row
// selected, or no painter or parameter block, both spinners and their labels are disabled.
void VerrandorPainterObjectDlgProc::UpdateControls() {
  if (dialog == nullptr) return;
  std::vector<int> entries;
  for (int r = 0; r < listBox.rowCount; ++r)
    if (listBox.GetRow(r)->selected) entries.push_back(listBox.GetRow(r)->sourceIndex);
  const bool any = !entries.empty() && painter != nullptr && painter->pblock != nullptr;
  for (ISpinnerControl* spinner : {probabilitySpinner, collisionRateSpinner}) {
    if (spinner == nullptr) continue;
    spinner->Enable(any);
    // Being indeterminate also makes WriteSpinner return without writing.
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
    // Reading entries[0] relies on the early return above, which guarantees at least one entry.
    const float first = block->GetFloat(column.table, 0, entries[0]);
    bool same = true;
    for (int entry : entries) same = same && block->GetFloat(column.table, 0, entry) == first;
    if (same) {
      // FALSE asks the spinner not to send a change notification, as this value comes from the
      // parameter block and not from the user.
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
  // Both ids of a pair are accepted, because Enter reports the edit field and a button release
  // reports the spinner.
  const bool probability = id == kPainterProbabilityEdit || id == kPainterProbabilitySpinner;
  const bool collision = id == kPainterCollisionRateEdit || id == kPainterCollisionRateSpinner;
  if (!probability && !collision) return;
  ISpinnerControl* spinner = probability ? probabilitySpinner : collisionRateSpinner;
  if (painter == nullptr || spinner == nullptr || spinner->IsIndeterminate()) return;
  if (probability)
    painter->SetObjectProbability(spinner->GetFVal(), &listBox);
  else
    painter->SetObjectCollisionRate(spinner->GetFVal(), &listBox);
  // The list and the spinners are read back from the parameter block, so they show what was
  // stored, not what was typed.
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
  // By now the brush modes serving this painter have been handed a null list and button, so they
  // no longer refer to the controls released here.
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
        // Activate comes first so that the mode has its painter, list and button before the host
        // enters it.
        mode->Activate(painter, &listBox, GetDlgItem(dialog, id));
        core->SetCommandMode(mode);
      } else {
        // Clicking a checked button takes its mode away from the host; the check mark goes when
        // the mode exits.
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
      // The callback lives on the stack, which is enough because the dialog is modal and has
      // closed when the call returns.
      GetMultiObject callback(this);
      core->DoHitByNameDialog(&callback);
      break;
    }
    case kPainterDeleteObjectsButton:
      if (painter != nullptr) painter->DeleteObjects(&listBox);
      // The order matters: delete by the selection, clear it, refill the list, and only then
      // update the spinners, which become disabled because no row is selected.
      listBox.ClearSelection();
      UpdateList();
      UpdateControls();
      break;
    // A notification from the list may mean that its selection changed, so the spinners are set
    // again.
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
      // One call serves both buttons: 1 hides the selected instances, 0 the unselected ones.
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
    // Spinner changes during a drag are not handled here, so the parameter block is written once,
    // on release.
    case CC_SPINNER_BUTTONUP:
    case WM_CUSTEDIT_ENTER:
      WriteSpinner(LOWORD(wParam));
      return 0;
    default:
      return 0;
  }
}

}  // namespace verrandor
