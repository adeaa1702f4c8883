#include "scatter/verrandor_base_dlg_proc.h"

#include "engine/verrandor_params.h"
#include "host/interface.h"
#include "lists/pick_modes.h"
#include "scatter/scatter_collapse.h"
#include "scatter/verrandor.h"

namespace verrandor {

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
  if (object != nullptr) object->rolloutWindows[kBaseParamWindow] = window;
  listBox.hwnd = GetDlgItem(window, kObjectList);
  SetWindowLongPtr(listBox.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&listBox));
  ShowScrollBar(listBox.hwnd, SB_VERT, TRUE);
  UpdateList();
  UpdateControls();
}

void VerrandorBaseDlgProc::Command(int id) {
  Interface* core = GetCOREInterface();
  switch (id) {
    case kPickObjectsButton: {
      PickScatterObjectNode* mode = GetPickScatterObjectNode();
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
      listBox.ClearSelection();
      UpdateList();
      UpdateControls();
      break;
    case kObjectList: UpdateControls(); break;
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
    case WM_DESTROY:
      GetCOREInterface()->ClearPickMode();
      dialog = nullptr;
      listBox.hwnd = nullptr;
      return FALSE;
    case WM_COMMAND: Command(LOWORD(wParam)); return TRUE;
    default: return FALSE;
  }
}

VerrandorBaseDlgProc* GetVerrandorBaseDlgProc() {
  static VerrandorBaseDlgProc procedure;
  return &procedure;
}

}  // namespace verrandor
