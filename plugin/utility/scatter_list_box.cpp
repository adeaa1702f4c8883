/*
 * Shows the scene's scatter and paint objects as rows and turns clicks into node selection and
 * on/off switching. Selection and on state live in the scene; the list itself keeps the node
 * array, its count and the anchor row. The window procedure finds the list through the window's
 * user data, and each WM_PAINT rebuilds the array before drawing, so a repaint is enough to pick
 * up scene changes. After a click on a row the parent gets a WM_COMMAND with the list's control
 * id.
 */
#include "utility/scatter_list_box.h"

#include <algorithm>

#include "host/inode.h"
#include "host/interface.h"
#include "lists/list_box_classes.h"
#include "lists/list_view_parts.h"
#include "plugin/class_ids.h"
#include "scatter/verrandor_base_object.h"
#include "utility/scene_walk.h"

namespace verrandor {

namespace {
constexpr COLORREF kOnLight = RGB(100, 255, 100);
constexpr COLORREF kOffLight = RGB(100, 100, 100);

// Null until a list has been stored in the window's user data, which is why the window procedure
// tests the result.
ScatterListBox* ListOf(HWND window) {
  return reinterpret_cast<ScatterListBox*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

void ToggleNodeSelected(INode* node) { SetNodeSelected(node, node->Selected() == 0); }

void DeselectFromLast(const std::vector<INode*>& rows) {
  for (auto node = rows.rbegin(); node != rows.rend(); ++node) SetNodeSelected(*node, false);
}
}  // namespace

// Accepts a null node. The class id is compared first because the static_cast checks nothing
// itself.
VerrandorBaseObject* ScatterObjectOf(INode* node) {
  Object* object = node != nullptr ? node->GetObjectRef() : nullptr;
  if (object == nullptr) return nullptr;
  const Class_ID id = object->ClassID();
  if (id == VERRANDOR_CLASS_ID || id == VERRANDOR_PAINTER_CLASS_ID) return static_cast<VerrandorBaseObject*>(object);
  return nullptr;
}

void SetNodeSelected(INode* node, bool selected) {
  Interface* core = GetCOREInterface();
  if (!selected) {
    core->DeSelectNode(node);
    return;
  }
  // The 0 adds the node to the current selection instead of replacing it, so a range can be built
  // up node by node.
  core->SelectNode(node, 0);
  core->RedrawViews(core->GetTime(), REDRAW_NORMAL);
}

void ScatterListBox::Refresh() {
  std::vector<INode*> listed;
  WalkNodesBelow(GetCOREInterface()->GetRootNode(), [&](INode* node) {
    if (ScatterObjectOf(node) != nullptr) listed.push_back(node);
    return true;
  });
  nodes.reset();
  nodeCount = static_cast<int32_t>(listed.size());
  nodes = std::make_unique<INode*[]>(listed.size());
  std::copy(listed.begin(), listed.end(), nodes.get());
  // The range counts the rows that do not fit: three too many give 0 to 3, and a list that fits
  // gives 0 to 0.
  SetScrollRange(hwnd, SB_VERT, 0, std::max(nodeCount - kListVisibleRows, 0), FALSE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Without ctrl the rows are deselected first, so the toggles that follow can only select. With the
// anchor at 2, a shift click on 5 selects rows 2 to 5; with ctrl as well, rows 3 to 5 flip and row
// 2 keeps its state. A shift click leaves the anchor in place, so the next one spans from the same
// row.
void ScatterListBox::ClickRow(int r, bool shift, bool ctrl) {
  const std::vector<INode*> rows = Rows();
  const int count = static_cast<int>(rows.size());
  if (r < 0 || r >= count) return;
  if (!ctrl) DeselectFromLast(rows);
  if (!shift) {
    anchor = r;
    ToggleNodeSelected(rows[static_cast<size_t>(r)]);
  } else if (anchor >= 0) {
    // An anchor left beyond the rows by a refresh reaches only up to the last row.
    const int last = std::min(std::max(r, anchor), count - 1);
    for (int row = std::min(r, anchor); row <= last; ++row)
      if (!(ctrl && row == anchor)) ToggleNodeSelected(rows[static_cast<size_t>(row)]);
  }
  TellParent(false);
}

void ScatterListBox::RightClickRow(int r) {
  const std::vector<INode*> rows = Rows();
  if (r < 0 || r >= static_cast<int>(rows.size())) return;
  // The object is switched before the parent is told, and the parent is told synchronously, so it
  // already sees the new state.
  ToggleRowOn(r);
  DeselectFromLast(rows);
  anchor = r;
  SetNodeSelected(rows[static_cast<size_t>(r)], true);
  TellParent(true);
}

void ScatterListBox::ToggleRowOn(int r) {
  if (r < 0 || r >= nodeCount) return;
  if (VerrandorBaseObject* object = ScatterObjectOf(nodes[r])) object->SetOn(2);
}

// Waiting returns only after the parent has handled the command; otherwise it is queued and
// handled after the click has been processed.
void ScatterListBox::TellParent(bool wait) {
  const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(hwnd));
  if (wait)
    SendMessage(GetParent(hwnd), WM_COMMAND, id, 0);
  else
    PostMessage(GetParent(hwnd), WM_COMMAND, id, 0);
}

void ScatterListBox::Paint() {
  const ListPaint paint(hwnd);
  for (int i = 0; i < nodeCount; ++i) {
    const int y = ListRowTop(i, paint.scrollPosition);
    // A row with a negative top is left out entirely, not drawn in part.
    if (y < 0) continue;
    INode* node = nodes[i];
    // Every row but the anchor is outlined in the background grey, a selected one too.
    PaintRowCell(paint.dc, node, y, node->Selected() != 0, i == anchor ? kListAnchorOutline : kListBackground);
    VerrandorBaseObject* object = ScatterObjectOf(node);
    // This sets the colour of the stock DC brush, so the ellipse is filled with it only while that
    // brush is selected in the DC.
    SetDCBrushColor(paint.dc, object != nullptr && object->IsOn() ? kOnLight : kOffLight);
    Ellipse(paint.dc, 120, y + 4, 127, y + 11);
  }
}

// Cases that break reach the InvalidateRect at the end and so cause a refresh and repaint; those
// that return skip it.
LRESULT ScatterListBoxViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ScatterListBox* list = ListOf(window);
  switch (message) {
    case WM_CREATE:
    case WM_LBUTTONUP: return 0;
    case WM_PAINT:
      if (list == nullptr) return DefWindowProcA(window, message, wParam, lParam);
      list->Refresh();
      list->Paint();
      return 0;
    case WM_VSCROLL:
      if (!ScrollListByBar(window, wParam)) return 0;
      break;
    case WM_MOUSEWHEEL: ScrollListByWheel(window, wParam); break;
    case WM_LBUTTONDOWN:
      if (list != nullptr) list->ClickRow(ListRowAt(window, lParam), ListShiftDown(), ListCtrlDown());
      break;
    case WM_RBUTTONDOWN: {
      const bool shift = ListShiftDown(), ctrl = ListCtrlDown();
      // A right click with shift or ctrl held changes nothing.
      if (shift || ctrl) return 0;
      if (list != nullptr) list->RightClickRow(ListRowAt(window, lParam));
      break;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

}  // namespace verrandor
