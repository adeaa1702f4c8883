/*
 * Records the start transforms of the selected, visible instances and previews a drag by computing
 * new ones in the record alone. The painter's instances change only when Apply writes the current
 * transforms or Revert the start ones, so a record dropped before Apply leaves them untouched.
 */
#include "paint/move_modifier.h"

#include "paint/verrandor_painter.h"

namespace verrandor {

MoveModifier::MoveModifier(VerrandorPainter* painter) : ObjectModifier(painter) {
  for (int32_t i = 0; i < painter->instanceCount; ++i) {
    const PaintedInstance& instance = painter->instances[i];
    if (instance.selected && !instance.hidden) items.push_back({instance.tm, instance.tm, i});
  }
}

void MoveModifier::TransformPending(IObjParam* ip, const Matrix3& transform) {
  INode* node = nullptr;
  if (ip != nullptr) {
    ModContextList contexts;
    INodeTab nodes;
    ip->GetModContexts(contexts, nodes);
    if (!nodes.empty()) node = nodes[0];
  }
  if (node == nullptr) {
    // Without a node there is no axis to transform about: the instances stay where they were.
    for (MovedInstance& item : items) item.currentTm = item.startTm;
    return;
  }
  for (MovedInstance& item : items) {
    const Matrix3 axis = ip->GetTransformAxis(node, item.index);
    // Points are row vectors, so the product runs left to right: into the axis frame, through the
    // transform, and back. Starting from startTm keeps repeated calls from adding up: moves of 5,
    // then 8, end at 8, not 13.
    item.currentTm = item.startTm * Inverse(axis) * transform * axis;
  }
}

void MoveModifier::WriteTransforms(Matrix3 MovedInstance::*which) {
  for (const MovedInstance& item : items)
    if (item.index < painter->instanceCount) painter->instances[item.index].tm = item.*which;
}

void MoveModifier::Apply() {
  WriteTransforms(&MovedInstance::currentTm);
  applied = true;
}

void MoveModifier::Revert() {
  WriteTransforms(&MovedInstance::startTm);
  applied = false;
}

void MoveModifier::PendingInstances(std::vector<PendingEntry>& out) {
  out.clear();
  out.reserve(static_cast<size_t>(painter->instanceCount));
  // Items are in ascending index order, so one cursor is enough.
  auto next = items.begin();
  for (int32_t i = 0; i < painter->instanceCount; ++i) {
    const PaintedInstance& instance = painter->instances[i];
    if (next != items.end() && next->index == i) {
      out.push_back({&instance, next->currentTm});
      ++next;
    } else {
      out.push_back({&instance, instance.tm});
    }
  }
}

}  // namespace verrandor
