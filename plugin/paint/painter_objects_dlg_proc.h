#pragma once
// The paint object's "Paint Objects" rollout: the list of source objects and the Paint and
// Erase buttons that make the brush modes current while checked.
#include "host/custcont.h"
#include "host/iparamm2.h"
#include "lists/list_box.h"
#include "lists/object_list_dlg_proc.h"
#include "win/resources.h"

namespace verrandor {

class VerrandorPainter;

// Dialog and control ids of the rollout.
inline constexpr int kPaintObjectsDialog = 147;
enum PaintObjectsControl {
  kPainterPickObjectsButton = 1171,
  kPainterProbabilityEdit = 1174,
  kPainterProbabilitySpinner = 1175,
  kPainterAddByListButton = 1176,
  kPainterCollisionRateEdit = 1177,
  kPainterDeleteObjectsButton = 1178,
  kPainterObjectList = kListControlId,
  kPainterCollisionRateSpinner = 1180,
  kPainterProbabilityLabel = 1181,
  kPainterCollisionRateLabel = 1182,
  kPainterCollapseButton = 1195,
  kPaintButton = 1196,
  kEraseButton = 1197,
  kSelectByListButton = 1198,
  kHideSelectedButton = 1202,
  kHideUnselectedButton = 1203,
  kUnhideAllButton = 1204,
};

class VerrandorPainterObjectDlgProc : public ParamMap2UserDlgProc, public ObjectListDlgProc {
 public:
  INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND window, UINT message, WPARAM wParam,
                  LPARAM lParam) override;
  void DeleteThis() override {}
  void SetThing(ReferenceTarget* thing) override;

  VerrandorBaseObject* GetListOwner() override;
  BOOL AddPickedNodes(INodeTab& nodes) override;
  BaseListBox* GetListBox() override { return &listBox; }
  void UpdateList() override;
  void UpdateControls() override;

  // Greys out the instance buttons at the object level, makes them available at "Objects".
  // With the rollout closed there is nothing to touch.
  void EnableSubObjectButtons(int level);

  VerrandorPainter* painter = nullptr;
  HWND dialog = nullptr;
  // Outlives the dialog window: rows and selection carry over to the next opening.
  PainterListBox listBox;
  ICustButton* paintButton = nullptr;
  ICustButton* eraseButton = nullptr;
  ICustButton* pickButton = nullptr;
  ICustButton* addByListButton = nullptr;
  ICustButton* deleteButton = nullptr;
  ISpinnerControl* probabilitySpinner = nullptr;
  ISpinnerControl* collisionRateSpinner = nullptr;
  HIMAGELIST imageList = nullptr;

 private:
  void InitDialog(HWND window);
  void WriteSpinner(int id);
  void Destroy();
  void Command(int id);
};

// The paint object's "Surfaces" rollout: the list of objects the brush paints on.
inline constexpr int kSurfacesDialog = 148;
enum SurfacesControl {
  kPainterPickSurfacesButton = 1171,
  kPainterAddSurfacesByListButton = 1176,
  kPainterDeleteSurfacesButton = 1178,
  kPainterSurfaceList = kListControlId,
};

class VerrandorPainterSurfaceDlgProc : public ParamMap2UserDlgProc, public ObjectListDlgProc {
 public:
  INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND window, UINT message, WPARAM wParam,
                  LPARAM lParam) override;
  void DeleteThis() override {}
  void SetThing(ReferenceTarget* thing) override;

  VerrandorBaseObject* GetListOwner() override;
  BOOL AddPickedNodes(INodeTab& nodes) override;
  BaseListBox* GetListBox() override { return &listBox; }
  void UpdateList() override;

  VerrandorPainter* painter = nullptr;
  HWND dialog = nullptr;
  SurfaceListBox listBox;
  ICustButton* pickButton = nullptr;
  ICustButton* addByListButton = nullptr;
  ICustButton* deleteButton = nullptr;
  HIMAGELIST imageList = nullptr;

 private:
  void InitDialog(HWND window);
  void Destroy();
  void Command(int id);
};

// The one procedure of each rollout, made on first use.
VerrandorPainterObjectDlgProc* GetPainterObjectDlgProc();
VerrandorPainterSurfaceDlgProc* GetPainterSurfaceDlgProc();

// The painter's dialog templates (painter_dialogs.cpp).
std::vector<DialogTemplate> PainterDialogs();

}  // namespace verrandor
