#pragma once
// The dialog procedure of the scatter object's Base Param rollout: the list of source
// objects with its pick button, "Add Objects by List" and the delete button, the probability
// spinner, mask button and mask check box of the selected rows, and the buttons that work on
// the whole object.
#include "host/custcont.h"
#include "host/iparamm2.h"
#include "lists/list_box.h"
#include "lists/object_list_dlg_proc.h"
#include "scatter/verrandor_bitmap_ids.h"

namespace verrandor {

class Verrandor;

// Control ids of the Base Param rollout.
enum BaseParamControl {
  kPickObjectsButton = 1171,
  kMaskButton = 1172,
  kMaskOnCheckBox = 1173,
  kProbabilityEdit = 1174,
  kProbabilitySpinner = 1175,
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

// The About rollout's dialog and its rollup category.
constexpr int kAboutDialog = 116;
constexpr int kAboutCategory = 4000;

// The About rollout's procedure: a page with text only.
INT_PTR CALLBACK VerrandorAboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class VerrandorBaseDlgProc : public ParamMap2UserDlgProc, public DADMgr, public ObjectListDlgProc {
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
  // The probability spinner, mask button and mask check box show the selected rows.
  void UpdateControls() override;

  // Drops of texture maps on the mask button.
  SClass_ID GetDragType(HWND window, POINT point) override;
  BOOL OkToDrop(ReferenceTarget* dropThis, HWND from, HWND to, POINT point, SClass_ID type, BOOL isNew) override;
  ReferenceTarget* GetInstance(HWND window, POINT point, SClass_ID type) override;
  void Drop(ReferenceTarget* dropThis, HWND window, POINT point, SClass_ID type, DADMgr* source, BOOL isNew) override;
  int SlotOwner() override { return 2; }

  Verrandor* object = nullptr;
  HWND dialog = nullptr;
  // Outlives the dialog window: rows and anchor carry over to the next opening.
  ObjectListBox listBox;
  // Made when the dialog opens, gone with it.
  HIMAGELIST images = nullptr;
  ICustButton* pickButton = nullptr;
  ICustButton* addByListButton = nullptr;
  ICustButton* deleteButton = nullptr;
  ICustButton* maskButton = nullptr;
  ISpinnerControl* probability = nullptr;

 private:
  void InitDialog(HWND window);
  void Destroy();
  void Command(int id);
  void WritePercent();
  void ResetSettings();
};

// The one procedure, made on first use.
VerrandorBaseDlgProc* GetVerrandorBaseDlgProc();

}  // namespace verrandor
