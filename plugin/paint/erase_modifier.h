#pragma once
// The record of an erase stroke ("Erasing"): the instances it marked, each stored once with a
// copy of its record, so that undo puts them back where they were.
#include <cstdint>
#include <span>
#include <vector>

#include "paint/object_modifier.h"

namespace verrandor {

class EraseModifier : public ObjectModifier {
 public:
  // One mark, cleared, per instance the painter holds now.
  explicit EraseModifier(VerrandorPainter* painter);

  // Keeps the unmarked instances in their order, then sorts the removed ones by index.
  void Apply() override;
  // Puts the removed instances back at their indices.
  void Revert() override;
  // Marks instance `index` and stores a copy of it; an instance already marked, or an index
  // outside the marks, is ignored.
  void MarkErased(int32_t index) override;
  // The unmarked instances.
  void PendingInstances(std::vector<PendingEntry>& out) override;

  int32_t Count() const { return removed.Count(); }
  int32_t Capacity() const { return removed.Capacity(); }
  std::span<const RemovedInstance> Removed() const { return removed.Items(); }

 private:
  bool Marked(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(marks.size()) && marks[index]; }

  std::vector<int32_t> marks;
  GrowingRecords<RemovedInstance> removed;
};

// Orders removed instances by index, ascending, in place.
void SortRemoved(std::span<RemovedInstance> items);

}  // namespace verrandor
