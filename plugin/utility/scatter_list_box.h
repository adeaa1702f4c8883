#pragma once
// The utility panel's list of the scene's scatter and paint objects ("ScatterListBoxView"): one
// row per node whose object reference is a Verrandor or a VerrandorPainter, rebuilt from the
// scene by every refresh. A row is selected exactly when its node is selected in the scene.
#include <cstdint>
#include <memory>
#include <vector>

#include "win/windows.h"

class INode;

namespace verrandor {

class VerrandorBaseObject;

// The scatter or paint object that is the node's object reference (modifiers on top make it
// something else), or null.
VerrandorBaseObject* ScatterObjectOf(INode* node);

// Selects the node in the scene (adding to the selection) and redraws the views, or deselects
// it without a redraw.
void SetNodeSelected(INode* node, bool selected);

class ScatterListBox {
 public:
  // Rebuilds the rows from the scene, sets the scroll range and invalidates the window.
  void Refresh();
  // A left click on row r with the Shift and Ctrl keys as held; tells the parent window.
  void ClickRow(int r, bool shift, bool ctrl);
  // A right click on row r: the row's object switched on or off, its node the only listed
  // node selected, the anchor moved to it; tells the parent window.
  void RightClickRow(int r);
  // Switches the object of row r on or off; rows of other objects are left alone.
  void ToggleRowOn(int r);
  // Draws the rows (between BeginPaint and EndPaint).
  void Paint();

  // The rows as they are now. Selecting nodes refreshes the list, so a walk over the rows
  // that selects goes over such a copy.
  std::vector<INode*> Rows() const { return std::vector<INode*>(nodes.get(), nodes.get() + nodeCount); }

  HWND hwnd = nullptr;
  int32_t anchor = -1;
  int32_t nodeCount = 0;
  std::unique_ptr<INode*[]> nodes;

 private:
  void TellParent(bool wait);
};

}  // namespace verrandor
