// Edits of the paint object's source and surface tables, each one named undo step.
#include <span>

#include "host/hold.h"
#include "lists/list_edits.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"

namespace verrandor {

namespace {

// A new source gets the full weight and the full Collision Rate, not the parameters' default.
constexpr float kNewEntryPercent = 100.0f;

// Puts node k of the list into the k-th empty entry of the table (with full weight and
// Collision Rate in the source table) as one step; a table with too few empty entries, or a
// write the block refuses (a node that would close a reference loop), cancels the step and
// leaves the table as it was. An empty list, or a null node, changes nothing and records no
// step.
BOOL AddNodes(IParamBlock2* pblock, ParamID table, std::span<INode* const> nodes, const MCHAR* stepName) {
  if (pblock == nullptr || nodes.empty()) return FALSE;
  for (INode* node : nodes)
    if (node == nullptr) return FALSE;
  theHold.Begin();
  size_t k = 0;
  for (int i = 0; i < kPainterTableSize && k < nodes.size(); ++i) {
    if (pblock->GetINode(table, 0, i) != nullptr) continue;
    bool written = pblock->SetValue(table, 0, nodes[k], i);
    if (written && table == kPainterObjects)
      written = pblock->SetValue(kPainterObjectPercent, 0, kNewEntryPercent, i) &&
                pblock->SetValue(kPainterCollisionRate, 0, kNewEntryPercent, i);
    if (!written) break;
    ++k;
  }
  if (k < nodes.size()) {
    theHold.Cancel();
    return FALSE;
  }
  theHold.Accept(stepName);
  return TRUE;
}

}  // namespace

BOOL VerrandorPainter::AddObject(INode* node) {
  return AddNodes(pblock, kPainterObjects, std::span(&node, 1), _M("Add Object"));
}

BOOL VerrandorPainter::AddObjects(const INodeTab& nodes) {
  return AddNodes(pblock, kPainterObjects, nodes, _M("Add Objects"));
}

BOOL VerrandorPainter::AddSurface(INode* node) {
  return AddNodes(pblock, kPainterSurfaces, std::span(&node, 1), _M("Add Object"));
}

BOOL VerrandorPainter::AddSurfaces(const INodeTab& nodes) {
  return AddNodes(pblock, kPainterSurfaces, nodes, _M("Add Objects"));
}

// Clearing an entry keeps its probability and Collision Rate.
void VerrandorPainter::DeleteObjects(BaseListBox* list) {
  suspendNotify = 1;
  WriteSelectedRows(pblock, list, kPainterObjects, static_cast<INode*>(nullptr), _M("Delete Objects"));
  suspendNotify = 0;
}

void VerrandorPainter::DeleteSurfaces(BaseListBox* list) {
  suspendNotify = 1;
  WriteSelectedRows(pblock, list, kPainterSurfaces, static_cast<INode*>(nullptr), _M("Delete Objects"));
  suspendNotify = 0;
}

void VerrandorPainter::SetObjectProbability(float value, BaseListBox* list) {
  WriteSelectedRows(pblock, list, kPainterObjectPercent, value, _M("Edit Objects"));
}

void VerrandorPainter::SetObjectCollisionRate(float value, BaseListBox* list) {
  WriteSelectedRows(pblock, list, kPainterCollisionRate, value, _M("Edit Objects"));
}

}  // namespace verrandor
