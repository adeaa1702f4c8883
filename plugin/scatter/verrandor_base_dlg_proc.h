#pragma once
// The dialog procedure of the scatter object's Base Param rollout: the list of source
// objects with its pick button, "Add Objects by List" and the delete button.
#include "host/iparamm2.h"
#include "lists/list_box.h"
#include "lists/object_list_dlg_proc.h"

namespace verrandor {

class Verrandor;

// Control ids of the Base Param rollout.
enum BaseParamControl {
  kPickObjectsButton = 1171,
  kMaskButton = 1172,
  kMaskOnCheckBox = 1173,
  kAddByListButton = 1176,
  kDeleteObjectsButton = 1178,
  kObjectList = kListControlId,
  kProbabilityLabel = 1181,
  kMaskLabel = 1182,
  kHelpPicturesButton = 1183,
  kResetSettingsButton = 1185,
  kCollapseButton = 1186,
  kSelectDependencesButton = 1187,
  kConvertToPainterButton = 1188,
};

class VerrandorBaseDlgProc : public ParamMap2UserDlgProc, public ObjectListDlgProc {
 public:
  INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND window, UINT message, WPARAM wParam,
                  LPARAM lParam) override;
  // The procedure is one static object: nothing to delete.
  void DeleteThis() override {}
  void SetThing(ReferenceTarget* thing) override;

  VerrandorBaseObject* GetListOwner() override;
  BOOL AddPickedNodes(INodeTab& nodes) override;
  BaseListBox* GetListBox() override { return &listBox; }
  void UpdateList() override;
  // The probability and mask controls that follow the selection come with the rest of the
  // rollout; the list has nothing else to refresh.
  void UpdateControls() override {}

  Verrandor* object = nullptr;
  HWND dialog = nullptr;
  // Outlives the dialog window: rows and anchor carry over to the next opening.
  ObjectListBox listBox;

 private:
  void InitDialog(HWND window);
  void Command(int id);
};

// The one procedure, made on first use.
VerrandorBaseDlgProc* GetVerrandorBaseDlgProc();

}  // namespace verrandor
