// The scatter object's edits of its source table, each one named undo step, and the command
// that selects everything the object depends on.
#include <initializer_list>

#include "engine/verrandor_params.h"
#include "host/hold.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/texmap.h"
#include "lists/list_box.h"
#include "lists/list_edits.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {
constexpr float kNewEntryPercent = 100.0f;

// A node the table may hold: a node of which the block is not a dependency, so that
// the reference closes no loop (the object's own node, or a node that depends on it).
bool AcceptsSource(IParamBlock2* block, INode* node) {
  return block != nullptr && node != nullptr && node->TestForLoop(FOREVER, block) == REF_SUCCEED;
}

int LowestFreeEntry(IParamBlock2* block, int from = 0) {
  for (int n = from; n < kMaxSourceObjects; ++n)
    if (block->GetINode(kScatterObjectsNodeList, 0, n) == nullptr) return n;
  return -1;
}

// A new entry: the node, percent 100, no mask, mask on.
bool WriteNewEntry(IParamBlock2* block, int n, INode* node) {
  return block->SetValue(kScatterObjectsNodeList, 0, node, n) &&
         block->SetValue(kScatterObjectPercent, 0, kNewEntryPercent, n) &&
         block->SetValue(kScatterObjectMask, 0, static_cast<Texmap*>(nullptr), n) &&
         block->SetValue(kScatterObjectMaskOn, 0, 1, n);
}

void RedrawViews() {
  Interface* core = GetCOREInterface();
  core->RedrawViews(core->GetTime(), REDRAW_NORMAL);
}

}  // namespace

BOOL Verrandor::AddObject(INode* node) {
  if (!AcceptsSource(pblock, node)) return FALSE;
  theHold.Begin();
  const int n = LowestFreeEntry(pblock);
  if (n < 0 || !WriteNewEntry(pblock, n, node)) {
    theHold.Cancel();
    return FALSE;
  }
  theHold.Accept(_M("Add Object"));
  RedrawViews();
  return TRUE;
}

BOOL Verrandor::AddObjects(const INodeTab& nodes) {
  if (nodes.empty() || pblock == nullptr) return FALSE;
  for (INode* node : nodes)
    if (!AcceptsSource(pblock, node)) return FALSE;
  theHold.Begin();
  size_t k = 0;
  for (int j = LowestFreeEntry(pblock); j >= 0; j = LowestFreeEntry(pblock, j + 1)) {
    if (!WriteNewEntry(pblock, j, nodes[k])) break;
    if (++k == nodes.size()) {
      theHold.Accept(_M("Add Objects"));
      RedrawViews();
      return TRUE;
    }
  }
  // The table filled up first: every write is taken back.
  theHold.Cancel();
  return FALSE;
}

void Verrandor::DeleteSelectedObjects(BaseListBox* list) {
  if (pblock == nullptr || list == nullptr || list->rowCount <= 0) return;
  suspendNotify = 1;
  WriteSelectedRows(pblock, list, kScatterObjectsNodeList, static_cast<INode*>(nullptr), _M("Delete Objects"));
  suspendNotify = 0;
  RedrawViews();
}

void Verrandor::SetSelectedPercent(float value, BaseListBox* list) {
  WriteSelectedRows(pblock, list, kScatterObjectPercent, value, _M("Edit Objects"));
}

void Verrandor::SetSelectedMask(Texmap* mask, BaseListBox* list) {
  WriteSelectedRows(pblock, list, kScatterObjectMask, mask, _M("Edit Objects"));
}

void Verrandor::SetSelectedMaskOn(int value, BaseListBox* list) {
  WriteSelectedRows(pblock, list, kScatterObjectMaskOn, value, _M("Edit Objects"));
}

Texmap* Verrandor::GetSelectedMask(BaseListBox* list) {
  if (pblock == nullptr || list == nullptr) return nullptr;
  for (int r = 0; r < list->rowCount; ++r) {
    const SurfaceRow* row = list->GetRow(r);
    if (row->selected) return pblock->GetTexmap(kScatterObjectMask, 0, row->sourceIndex);
  }
  return nullptr;
}

void Verrandor::SelectAllDependences() {
  if (pblock == nullptr) return;
  Interface* core = GetCOREInterface();
  auto select = [core](INode* node) {
    if (node != nullptr) core->SelectNode(node, 0);
  };
  for (int i = 0; i < kMaxSourceObjects; ++i) select(pblock->GetINode(kScatterObjectsNodeList, 0, i));
  if (pblock->GetInt(kUseSurface, 0)) select(pblock->GetINode(kNodeMesh, 0));
  if (pblock->GetInt(kUseSpline, 0)) select(pblock->GetINode(kSplineRule, 0));
  select(pblock->GetINode(kBorderSpline, 0));
  select(pblock->GetINode(kCameraAdaptationNode, 0));
}

}  // namespace verrandor
