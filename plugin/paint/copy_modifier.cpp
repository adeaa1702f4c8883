/*
 * Keeps the indices of the selected instances and, when applied, appends their copies behind the
 * old array. Revert relies on that order: it cuts the same number of entries off the end, so later
 * edits must be undone first.
 */
#include "paint/copy_modifier.h"

#include <algorithm>

#include "paint/verrandor_painter.h"

namespace verrandor {

CopyModifier::CopyModifier(VerrandorPainter* painter) : ObjectModifier(painter) {
  for (int32_t i = 0; i < painter->instanceCount; ++i)
    if (painter->instances[i].selected) indices.push_back(i);
}

void CopyModifier::Apply() {
  if (applied) return;
  const int32_t count = static_cast<int32_t>(indices.size());
  const int32_t old = painter->instanceCount;
  if (count > 0) {
    std::unique_ptr<PaintedInstance[]> grown = AllocateInstances(old + count);
    // Leaving applied false tells the caller that memory ran out.
    if (grown == nullptr) return;
    std::copy_n(painter->instances.get(), old, grown.get());
    int32_t out = old;
    // With 1 and 3 of five instances selected, the copies land at 5 and 6; they are taken before
    // the sources are deselected, so they stay selected.
    for (int32_t index : indices) {
      if (index < old) grown[out++] = painter->instances[index];
    }
    for (int32_t index : indices)
      if (index < old) grown[index].selected = 0;
    painter->SetInstances(std::move(grown), out);
  }
  applied = true;
}

void CopyModifier::Revert() {
  if (!applied) return;
  const int32_t count = static_cast<int32_t>(indices.size());
  const int32_t kept = painter->instanceCount - count;
  if (count > 0) {
    if (kept <= 0) {
      painter->SetInstances(nullptr, 0);
    } else {
      std::unique_ptr<PaintedInstance[]> shrunk = AllocateInstances(kept);
      if (shrunk == nullptr) return;
      std::copy_n(painter->instances.get(), kept, shrunk.get());
      for (int32_t index : indices)
        if (index < kept) shrunk[index].selected = 1;
      painter->SetInstances(std::move(shrunk), kept);
    }
  }
  applied = false;
}

}  // namespace verrandor
