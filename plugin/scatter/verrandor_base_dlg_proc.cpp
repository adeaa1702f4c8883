/*
 * Drives the base rollout: the list of source objects, the percent and mask of the selected rows,
 * and the buttons for reset, collapse, help pictures and conversion. DlgProc passes window
 * messages to InitDialog, Destroy, Command and WritePercent. Edits go through the scatter object
 * into its parameter block; UpdateList then refills the rows from the block and UpdateControls
 * shows what the selected ones have in common. One procedure object serves all scatter objects, so
 * SetThing must name the current one before the dialog opens.
 */
#include "scatter/verrandor_base_dlg_proc.h"

#include <cmath>

#include "engine/verrandor_params.h"
#include "host/hold.h"
#include "host/interface.h"
#include "host/texmap.h"
#include "lists/list_rollout_controls.h"
#include "lists/pick_modes.h"
#include "plugin_entry.h"
#include "scatter/help_pictures.h"
#include "scatter/instance_sets.h"
#include "scatter/scatter_collapse.h"
#include "scatter/verrandor.h"

namespace verrandor {

// The cast is unchecked, so the caller must pass a Verrandor or null; the methods here test for
// null before using the object.
void VerrandorBaseDlgProc::SetThing(ReferenceTarget* thing) { object = static_cast<Verrandor*>(thing); }

VerrandorBaseObject* VerrandorBaseDlgProc::GetListOwner() { return object; }

BOOL VerrandorBaseDlgProc::AddPickedNodes(INodeTab& nodes) {
  return object != nullptr ? object->AddObjects(nodes) : FALSE;
}

void VerrandorBaseDlgProc::UpdateList() {
  if (object != nullptr) listBox.FillFromParamBlock(object->pblock, kScatterObjectsNodeList);
}

void VerrandorBaseDlgProc::InitDialog(HWND window) {
  dialog = window;
  // With this handle stored, the object's NotifyRefChanged knows that the list is open and
  // refreshes it when a source parameter changes.
  if (object != nullptr) object->rolloutWindows[kBaseParamWindow] = window;
  images = MakeListButtonImages();
  pickButton = ListButton(window, kPickObjectsButton, images, 0);
  if (pickButton != nullptr) pickButton->SetType(CBT_CHECK);
  addByListButton = ListButton(window, kAddByListButton, images, 1);
  deleteButton = ListButton(window, kDeleteObjectsButton, images, 2);
  maskButton = GetICustButton(GetDlgItem(window, kMaskButton));
  if (maskButton != nullptr) maskButton->SetDADMgr(this);
  probability = PercentSpinner(window, kProbabilitySpinner, kProbabilityEdit);
  listBox.hwnd = GetDlgItem(window, kObjectList);
  // The window keeps a raw pointer to the listBox member. That holds because the procedure object
  // is static and outlives the dialog.
  SetWindowLongPtr(listBox.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&listBox));
  ShowScrollBar(listBox.hwnd, SB_VERT, TRUE);
  // The rows must be filled first, since UpdateControls reads the selection from them.
  UpdateList();
  UpdateControls();
  SetWindowText(GetDlgItem(window, kHelpPicturesButton),
                HelpPicturesShown() ? "Hide Help Pictures" : "Show Help Pictures");
}

void VerrandorBaseDlgProc::Destroy() {
  // The pick mode started by Command holds a pointer to this dialog as its list, so it is ended
  // before the controls go.
  GetCOREInterface()->ClearPickMode();
  for (ICustButton** button : {&pickButton, &addByListButton, &deleteButton, &maskButton}) {
    ReleaseICustButton(*button);
    *button = nullptr;
  }
  ReleaseISpinner(probability);
  probability = nullptr;
  // The buttons that showed the images are gone with the dialog; so are the images.
  if (images != nullptr) ImageList_Destroy(images);
  images = nullptr;
  // A null dialog makes later calls of UpdateControls return at once.
  dialog = nullptr;
  listBox.hwnd = nullptr;
  MarkHelpPicturesShownByTemplates();
}

// Collects the source indices of the selected rows, which index the block's tables and need not
// equal the row numbers. The first entry's values are the reference for the others: percents of
// 50, 50 and 20 leave the spinner indeterminate, while three times 50 shows 50. With nothing
// selected the controls are disabled and show neutral values.
void VerrandorBaseDlgProc::UpdateControls() {
  if (dialog == nullptr) return;
  std::vector<int> entries;
  for (int r = 0; r < listBox.rowCount; ++r)
    if (listBox.GetRow(r)->selected) entries.push_back(listBox.GetRow(r)->sourceIndex);
  const bool any = !entries.empty() && object != nullptr && object->pblock != nullptr;
  for (int id : {kMaskOnCheckBox, kProbabilityLabel, kMaskLabel}) EnableWindow(GetDlgItem(dialog, id), any);
  if (maskButton != nullptr) maskButton->Enable(any);
  if (probability != nullptr) probability->Enable(any);
  if (!any) {
    if (maskButton != nullptr) maskButton->SetText(_M("None"));
    if (probability != nullptr) probability->SetIndeterminate(TRUE);
    return;
  }
  IParamBlock2* block = object->pblock;
  const float percent = block->GetFloat(kScatterObjectPercent, 0, entries[0]);
  Texmap* mask = block->GetTexmap(kScatterObjectMask, 0, entries[0]);
  const int maskOn = block->GetInt(kScatterObjectMaskOn, 0, entries[0]);
  bool samePercent = true, sameMask = true, sameMaskOn = true;
  for (int entry : entries) {
    samePercent = samePercent && block->GetFloat(kScatterObjectPercent, 0, entry) == percent;
    // Compares pointers, so two separate maps with equal settings count as different.
    sameMask = sameMask && block->GetTexmap(kScatterObjectMask, 0, entry) == mask;
    sameMaskOn = sameMaskOn && block->GetInt(kScatterObjectMaskOn, 0, entry) == maskOn;
  }
  if (probability != nullptr) {
    if (samePercent)
      probability->SetValue(percent, FALSE);
    else
      probability->SetIndeterminate(TRUE);
  }
  // Blank text means the selected rows have different masks; "None" means that they all have no
  // mask.
  if (maskButton != nullptr) maskButton->SetText(!sameMask ? _M("") : mask != nullptr ? mask->GetName().data() : _M("None"));
  CheckDlgButton(dialog, kMaskOnCheckBox, sameMaskOn && maskOn ? BST_CHECKED : BST_UNCHECKED);
}

void VerrandorBaseDlgProc::WritePercent() {
  // An indeterminate spinner stands for differing percents and has no number to write; going on
  // would overwrite them all with one value.
  if (object == nullptr || probability == nullptr || probability->IsIndeterminate()) return;
  object->SetSelectedPercent(probability->GetFVal(), &listBox);
  UpdateList();
  UpdateControls();
}

// One undo step: every parameter back to its default, and the settings marked as of the
// current layout, so that a reset scene saved and loaded is not taken for an old one.
void VerrandorBaseDlgProc::ResetSettings() {
  if (object != nullptr && object->pblock != nullptr && EditingInterface() != nullptr) {
    theHold.Begin();
    object->pblock->ResetAll(TRUE, TRUE);
    // Written inside the same hold as the reset, so that a single undo restores the old version
    // mark together with the old settings.
    object->pblock->SetValue(kUIVersion, 0, kCurrentUIVersion);
    theHold.Accept(_M("Reset Settings"));
    Interval valid = FOREVER;
    // Computed after the hold is accepted, so the preview work is not part of the undo step.
    ComputePreviewInstances(*object, 0, valid);
  }
  UpdateList();
  UpdateControls();
}

SClass_ID VerrandorBaseDlgProc::GetDragType(HWND, POINT) { return TEXMAP_CLASS_ID; }

BOOL VerrandorBaseDlgProc::OkToDrop(ReferenceTarget* dropThis, HWND, HWND, POINT, SClass_ID type, BOOL) {
  return dropThis != nullptr && type == TEXMAP_CLASS_ID ? TRUE : FALSE;
}

ReferenceTarget* VerrandorBaseDlgProc::GetInstance(HWND, POINT, SClass_ID) {
  return object != nullptr ? object->GetSelectedMask(&listBox) : nullptr;
}

void VerrandorBaseDlgProc::Drop(ReferenceTarget* dropThis, HWND, POINT, SClass_ID, DADMgr*, BOOL) {
  // Checks the dropped object's own class instead of the type argument, because the cast below
  // depends on it.
  if (object == nullptr || dropThis == nullptr || dropThis->SuperClassID() != TEXMAP_CLASS_ID) return;
  object->SetSelectedMask(static_cast<Texmap*>(dropThis), &listBox);
  // Dropping a map also switches it on for the selected rows, as choosing one in the browser does.
  object->SetSelectedMaskOn(1, &listBox);
  UpdateList();
  UpdateControls();
}

void VerrandorBaseDlgProc::Command(int id) {
  Interface* core = GetCOREInterface();
  switch (id) {
    case kPickObjectsButton: {
      PickScatterObjectNode* mode = GetPickScatterObjectNode();
      // The mode is told which list it serves before it becomes active, as it is shared and may
      // still name another dialog.
      mode->listDialog = this;
      core->SetPickMode(mode);
      UpdateControls();
      break;
    }
    case kAddByListButton: {
      GetMultiObject callback(this);
      core->DoHitByNameDialog(&callback);
      break;
    }
    case kDeleteObjectsButton:
      if (object != nullptr) object->DeleteSelectedObjects(&listBox);
      // The selection refers to rows as they were before the deletion; kept, it could fall on
      // different objects once the list is refilled.
      listBox.ClearSelection();
      UpdateList();
      UpdateControls();
      break;
    case kObjectList: UpdateControls(); break;
    case kMaskButton: {
      BOOL isNew = FALSE, cancelled = FALSE;
      MtlBase* choice = core->DoMaterialBrowseDlg(dialog, BROWSE_MAPSONLY | BROWSE_INCNONE, isNew, cancelled);
      if (cancelled || object == nullptr) break;
      // Choosing "None" in the browser gives a null choice without cancelling, which clears the
      // mask; cancelling has already left the case with the masks untouched.
      Texmap* map = choice != nullptr && choice->SuperClassID() == TEXMAP_CLASS_ID ? static_cast<Texmap*>(choice) : nullptr;
      object->SetSelectedMask(map, &listBox);
      object->SetSelectedMaskOn(1, &listBox);
      UpdateList();
      UpdateControls();
      break;
    }
    case kMaskOnCheckBox:
      if (object != nullptr)
        object->SetSelectedMaskOn(IsDlgButtonChecked(dialog, kMaskOnCheckBox) == BST_CHECKED ? 1 : 0, &listBox);
      UpdateList();
      UpdateControls();
      break;
    case kHelpPicturesButton:
      // Showing or hiding the pictures changes the open rollouts, so it needs an object that is
      // being edited.
      if (object == nullptr || EditingInterface() == nullptr) break;
      SetHelpPicturesShown(!HelpPicturesShown());
      ToggleHelpPictures(*object);
      SetWindowText(GetDlgItem(dialog, kHelpPicturesButton),
                    HelpPicturesShown() ? "Hide Help Pictures" : "Show Help Pictures");
      break;
    case kResetSettingsButton: ResetSettings(); break;
    case kCollapseButton:
      if (object != nullptr && EditingInterface() != nullptr) CollapseToSingleMesh(*object);
      break;
    case kSelectDependencesButton:
      if (object != nullptr) object->SelectAllDependences();
      break;
    case kConvertToPainterButton:
      if (object != nullptr) object->ConvertToPainter();
      break;
    default: break;
  }
}

INT_PTR VerrandorBaseDlgProc::DlgProc(TimeValue, IParamMap2*, HWND window, UINT message, WPARAM wParam,
                                      LPARAM) {
  switch (message) {
    case WM_INITDIALOG: InitDialog(window); return TRUE;
    case WM_DESTROY: Destroy(); return FALSE;
    case WM_COMMAND: Command(LOWORD(wParam)); return TRUE;
    // The percent is written when the spinner button is released or Enter is pressed, not while
    // dragging, so one drag makes one undo step.
    case CC_SPINNER_BUTTONUP:
    case WM_CUSTEDIT_ENTER: {
      const int id = LOWORD(wParam);
      if (id == kProbabilityEdit || id == kProbabilitySpinner) WritePercent();
      return TRUE;
    }
    default: return FALSE;
  }
}

INT_PTR CALLBACK VerrandorAboutDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Built on the first call and shared from then on; callers must not delete it.
VerrandorBaseDlgProc* GetVerrandorBaseDlgProc() {
  static VerrandorBaseDlgProc procedure;
  return &procedure;
}

}  // namespace verrandor
