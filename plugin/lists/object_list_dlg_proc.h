#pragma once
// What the pick modes and "Add Objects by List" need of the dialog whose list they fill.
#include "host/pick_mode.h"
#include "lists/list_box.h"

namespace verrandor {

class VerrandorBaseObject;

class ObjectListDlgProc {
 public:
  // The object whose list the dialog edits.
  virtual VerrandorBaseObject* GetListOwner() = 0;
  // Adds the nodes to the owner's table as one undoable step; non-zero on success.
  virtual BOOL AddPickedNodes(INodeTab& nodes) = 0;
  virtual BaseListBox* GetListBox() = 0;
  // Refills the list from the owner's table.
  virtual void UpdateList() = 0;
  // Refreshes the dialog's other controls from the selected rows.
  virtual void UpdateControls() {}

 protected:
  ~ObjectListDlgProc() = default;
};

// What the surface pick mode needs of the paint object, which owns the surface list.
class SurfaceListOwner {
 public:
  // Puts the node into the first free surface entry as one undo step; 0 when none is free.
  virtual BOOL AddSurface(INode* node) = 0;

 protected:
  ~SurfaceListOwner() = default;
};

}  // namespace verrandor
