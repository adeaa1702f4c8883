#include "paint/erase_modifier.h"

#include <utility>

#include "paint/verrandor_painter.h"
#include "plugin/plugin_log.h"

namespace verrandor {

EraseModifier::EraseModifier(VerrandorPainter* painter) : ObjectModifier(painter) {
  marks.assign(static_cast<size_t>(std::max(painter->instanceCount, 0)), 0);
}

void EraseModifier::MarkErased(int32_t index) {
  if (applied || index < 0 || index >= static_cast<int32_t>(marks.size()) || marks[index]) return;
  if (index >= painter->instanceCount) return;
  if (!removed.Append({painter->instances[index], index})) {
    LogError(kErrorOutOfMemory);
    return;
  }
  marks[index] = 1;
}

void EraseModifier::Apply() {
  if (applied) return;
  const int32_t keptCount = painter->instanceCount - removed.Count();
  if (keptCount <= 0) {
    painter->SetInstances(nullptr, 0);
  } else if (removed.Count() > 0) {
    std::unique_ptr<PaintedInstance[]> kept = AllocateInstances(keptCount);
    if (kept == nullptr) return;
    int32_t out = 0;
    for (int32_t i = 0; i < painter->instanceCount && out < keptCount; ++i)
      if (!Marked(i)) kept[out++] = painter->instances[i];
    painter->SetInstances(std::move(kept), out);
  }
  SortRemoved(removed.Items());
  applied = true;
}

void EraseModifier::Revert() {
  if (applied) applied = !MergeRemovedInstances(*painter, removed.Items());
}

void EraseModifier::PendingInstances(std::vector<PendingEntry>& out) {
  out.clear();
  out.reserve(static_cast<size_t>(std::max(painter->instanceCount - removed.Count(), 0)));
  for (int32_t i = 0; i < painter->instanceCount; ++i)
    if (!Marked(i)) out.push_back({&painter->instances[i], painter->instances[i].tm});
}

// Quicksort: the pivot is the middle item of each range; the scans from both ends swap the
// items on the wrong side; the left part is sorted by recursion and the right part by the loop,
// so the recursion depth stays at the depth of left parts.
void SortRemoved(std::span<RemovedInstance> items) {
  if (items.size() < 2) return;
  ptrdiff_t first = 0;
  const ptrdiff_t last = static_cast<ptrdiff_t>(items.size()) - 1;
  while (first < last) {
    const int32_t pivot = items[static_cast<size_t>(first + (last - first) / 2)].index;
    ptrdiff_t i = first, j = last;
    while (i <= j) {
      while (items[static_cast<size_t>(i)].index < pivot) ++i;
      while (items[static_cast<size_t>(j)].index > pivot) --j;
      if (i <= j) {
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    }
    if (first < j) SortRemoved(items.subspan(static_cast<size_t>(first), static_cast<size_t>(j - first + 1)));
    first = i;
  }
}

}  // namespace verrandor
