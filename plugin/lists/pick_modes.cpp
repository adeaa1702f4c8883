/*
 * Lets the user fill a source or surface list by picking nodes in a viewport or from a selection
 * dialog. A pick passes the filter, is written to the owner's table, and shows up once the list is
 * refilled from that table; the list itself is never written directly. The mode objects are
 * shared, and listDialog tells them which dialog they serve.
 */
#include "lists/pick_modes.h"

#include <algorithm>
#include <bitset>

#include "host/custcont.h"
#include "host/interface.h"
#include "lists/node_filters.h"
#include "scatter/verrandor_base_object.h"

namespace verrandor {

namespace {
constexpr int kPickButtonId = 1171;
constexpr int kVisibleRows = 10;

void CheckPickButton(BaseListBox& list, BOOL checked) {
  ICustButton* button = GetICustButton(GetDlgItem(GetParent(list.hwnd), kPickButtonId));
  if (button == nullptr) return;
  button->SetCheck(checked);
  ReleaseICustButton(button);
}

// The entries that have a row.
std::bitset<kListBoxRows> EntriesWithRows(BaseListBox& list) {
  // Must be taken before the node is added, since the refill renumbers rows. If entries 0, 1 and 3
  // have rows and the node lands in entry 2, its row is 2, not the last one.
  std::bitset<kListBoxRows> entries;
  for (int r = 0; r < list.rowCount; ++r) entries.set(list.GetRow(r)->sourceIndex);
  return entries;
}

// The row of the node's new entry: a row of the node whose entry had none before; the last
// row when there is no such row.
int NewRowOf(BaseListBox& list, INode* node, const std::bitset<kListBoxRows>& before) {
  for (int r = 0; r < list.rowCount; ++r) {
    const SurfaceRow* row = list.GetRow(r);
    // Comparing nodes alone is not enough, because the same node may already sit in another entry.
    if (row->node == node && !before.test(row->sourceIndex)) return r;
  }
  return list.rowCount - 1;
}

// Scrolls the list to show the last rows, or so far that the given row shows.
void ScrollToShow(BaseListBox& list, int row) {
  // Row 14 gives 14 - 9 = 5, so rows 5 to 14 show; rows up to 9, and the -1 of an empty list, give
  // 0.
  SetScrollPos(list.hwnd, SB_VERT, std::max(0, row - (kVisibleRows - 1)), TRUE);
}
}  // namespace

BOOL PickListNode::HitTest(IObjParam* ip, HWND hWnd, ViewExp*, IPoint2 m, int) {
  // PickNode may find nothing; the filters turn a null node into 0, which means no hit.
  return Filter(ip->PickNode(hWnd, m, this));
}

// TRUE ends the pick mode and FALSE keeps it running, so the user can go on picking until an add
// is refused.
BOOL PickListNode::Pick(IObjParam*, ViewExp* vpt) {
  HitRecord* hit = vpt->GetClosestHit();
  INode* node = hit != nullptr ? hit->nodeRef : nullptr;
  if (listDialog == nullptr || listDialog->GetListOwner() == nullptr) return TRUE;
  BaseListBox& list = *listDialog->GetListBox();
  const std::bitset<kListBoxRows> before = EntriesWithRows(list);
  if (!AddToOwner(listDialog->GetListOwner(), node)) return TRUE;
  listDialog->UpdateList();
  if (list.rowCount > 0) {
    // The row of the entry just written becomes selected and the anchor.
    const int row = NewRowOf(list, node, before);
    // The marks of other rows are left alone, so nodes picked one after another build up a
    // selection.
    list.GetRow(row)->selected = 1;
    list.anchor = row;
    ScrollToShow(list, row);
  }
  // Comes last because the controls are refreshed from the selected rows.
  if (HasListControls()) listDialog->UpdateControls();
  return FALSE;
}

void PickListNode::EnterMode(IObjParam*) {
  if (listDialog == nullptr) return;
  BaseListBox& list = *listDialog->GetListBox();
  list.ClearSelection();
  InvalidateRect(list.hwnd, nullptr, TRUE);
  if (HasListControls()) listDialog->UpdateControls();
  CheckPickButton(list, TRUE);
  // While picking, the list takes no clicks that could move the anchor or selection; ExitMode
  // enables it again.
  EnableWindow(list.hwnd, FALSE);
}

void PickListNode::ExitMode(IObjParam*) {
  if (listDialog == nullptr) return;
  BaseListBox& list = *listDialog->GetListBox();
  CheckPickButton(list, FALSE);
  EnableWindow(list.hwnd, TRUE);
}

BOOL PickScatterObjectNode::Filter(INode* node) { return FilterSourceNode(node); }

BOOL PickScatterObjectNode::AddToOwner(VerrandorBaseObject* owner, INode* node) {
  return owner->AddObject(node);
}

BOOL PickPainterSurfaceNode::Filter(INode* node) { return FilterSurfaceNode(node); }

BOOL PickPainterSurfaceNode::AddToOwner(VerrandorBaseObject* owner, INode* node) {
  // An owner that keeps no surfaces yields null here, and the resulting FALSE makes Pick end the
  // mode.
  auto* painter = dynamic_cast<SurfaceListOwner*>(owner);
  return painter != nullptr ? painter->AddSurface(node) : FALSE;
}

PickScatterObjectNode* GetPickScatterObjectNode() {
  static PickScatterObjectNode mode;
  return &mode;
}

PickPainterObjectNode* GetPickPainterObjectNode() {
  static PickPainterObjectNode mode;
  return &mode;
}

PickPainterSurfaceNode* GetPickPainterSurfaceNode() {
  static PickPainterSurfaceNode mode;
  return &mode;
}

int GetMultiObject::filter(INode* node) { return FilterSourceNode(node); }

void GetMultiObject::proc(INodeTab& nodes) {
  BaseListBox& list = *dialog->GetListBox();
  // Old rows keep their cleared marks through the refill and new entries come up selected, so the
  // added nodes end up as the selection.
  list.ClearSelection();
  dialog->AddPickedNodes(nodes);
  dialog->UpdateList();
  dialog->UpdateControls();
  ScrollToShow(list, list.rowCount - 1);
}

}  // namespace verrandor
