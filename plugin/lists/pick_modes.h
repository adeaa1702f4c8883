#pragma once
// The pick modes that add clicked nodes to a list (the scatter object's sources, the paint
// object's sources and its surfaces), and the callback of "Add Objects by List". They reach
// the list's dialog only through ObjectListDlgProc.
#include "host/pick_mode.h"
#include "lists/object_list_dlg_proc.h"

namespace verrandor {

// The part the three modes share: while on, the list does not take clicks and its dialog's
// pick button is checked; a right click ends the mode, and so does a full table.
class PickListNode : public PickModeCallback, public PickNodeCallback {
 public:
  BOOL HitTest(IObjParam* ip, HWND hWnd, ViewExp* vpt, IPoint2 m, int flags) override;
  BOOL Pick(IObjParam* ip, ViewExp* vpt) override;
  BOOL PickAnimatable(Animatable*) override { return TRUE; }
  BOOL RightClick(IObjParam*, ViewExp*) override { return TRUE; }
  void EnterMode(IObjParam* ip) override;
  void ExitMode(IObjParam* ip) override;
  PickNodeCallback* GetFilter() override { return this; }
  BOOL AllowMultiSelect() override { return FALSE; }

  // The dialog whose list gets the picked nodes; set just before the mode is entered.
  ObjectListDlgProc* listDialog = nullptr;

 protected:
  // Adds the node to the owner's table as one undo step; FALSE when it has no room.
  virtual BOOL AddToOwner(VerrandorBaseObject* owner, INode* node) = 0;
  // Whether the dialog has controls that follow the list's selection.
  virtual bool HasListControls() const { return true; }
};

class PickScatterObjectNode : public PickListNode {
 public:
  BOOL Filter(INode* node) override;

 protected:
  BOOL AddToOwner(VerrandorBaseObject* owner, INode* node) override;
};

// The paint object's sources are picked as the scatter object's are.
class PickPainterObjectNode : public PickScatterObjectNode {};

class PickPainterSurfaceNode : public PickListNode {
 public:
  BOOL Filter(INode* node) override;

 protected:
  BOOL AddToOwner(VerrandorBaseObject* owner, INode* node) override;
  bool HasListControls() const override { return false; }
};

// The three modes, made on first use.
PickScatterObjectNode* GetPickScatterObjectNode();
PickPainterObjectNode* GetPickPainterObjectNode();
PickPainterSurfaceNode* GetPickPainterSurfaceNode();

// "Add Objects by List": the host's select-by-name dialog, offering every node that may be a
// source object, hidden ones too, none preselected.
class GetMultiObject : public HitByNameDlgCallback {
 public:
  explicit GetMultiObject(ObjectListDlgProc* dialog) : dialog(dialog) {}
  const MCHAR* dialogTitle() override { return _M("Add Objects by List"); }
  const MCHAR* buttonText() override { return _M("Add Objects"); }
  BOOL singleSelect() override { return FALSE; }
  BOOL useFilter() override { return TRUE; }
  int filter(INode* node) override;
  BOOL useProc() override { return TRUE; }
  void proc(INodeTab& nodes) override;
  BOOL doCustomHilite() override { return TRUE; }
  BOOL doHilite(INode*) override { return FALSE; }
  BOOL showHiddenAndFrozen() override { return TRUE; }

 private:
  ObjectListDlgProc* dialog;
};

}  // namespace verrandor
