#pragma once
// Pick modes: a plug-in lets the user click nodes in the viewports (Interface::SetPickMode)
// or choose them by name (Interface::DoHitByNameDialog).
#include <vector>

#include "host/ipoint2.h"
#include "host/strings.h"
#include "win/windows.h"

class Animatable;
class INode;
class Interface;
class ViewExp;
using IObjParam = Interface;
using INodeTab = std::vector<INode*>;

// Decides which nodes a pick may take.
class PickNodeCallback {
 public:
  virtual ~PickNodeCallback() = default;
  virtual BOOL Filter(INode* node) = 0;
};

// A mode of the viewports in which a click picks a node. While it is the host's pick mode, a
// left click asks HitTest whether something may be picked under the cursor and, if so,
// calls Pick, which answers TRUE to end the mode; a right click calls RightClick, which
// answers TRUE to end it.
class PickModeCallback {
 public:
  virtual ~PickModeCallback() = default;
  virtual void* GetInterface(ULONG) { return nullptr; }
  virtual BOOL HitTest(IObjParam* ip, HWND hWnd, ViewExp* vpt, IPoint2 m, int flags) = 0;
  virtual BOOL Pick(IObjParam* ip, ViewExp* vpt) = 0;
  virtual BOOL PickAnimatable(Animatable*) { return TRUE; }
  virtual BOOL RightClick(IObjParam*, ViewExp*) { return FALSE; }
  virtual void EnterMode(IObjParam*) {}
  virtual void ExitMode(IObjParam*) {}
  virtual HCURSOR GetDefCursor(IObjParam*) { return nullptr; }
  virtual HCURSOR GetHitCursor(IObjParam*) { return nullptr; }
  virtual PickNodeCallback* GetFilter() { return nullptr; }
  virtual BOOL AllowMultiSelect() { return FALSE; }
};

// What the host's select-by-name dialog shows and what it does with the user's choice.
class HitByNameDlgCallback {
 public:
  virtual ~HitByNameDlgCallback() = default;
  virtual const MCHAR* dialogTitle() { return _M(""); }
  virtual const MCHAR* buttonText() { return _M(""); }
  virtual BOOL singleSelect() { return FALSE; }
  virtual BOOL useFilter() { return TRUE; }
  virtual int filter(INode*) { return TRUE; }
  // With useProc the chosen nodes go to proc; without it the host selects them.
  virtual BOOL useProc() { return TRUE; }
  virtual void proc(INodeTab&) {}
  // With doCustomHilite the dialog preselects the nodes doHilite answers TRUE for.
  virtual BOOL doCustomHilite() { return FALSE; }
  virtual BOOL doHilite(INode*) { return FALSE; }
  virtual BOOL showHiddenAndFrozen() { return FALSE; }
};
