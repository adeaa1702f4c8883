/*
 * Carries edits of the instance array from pending record to undo entry. A pending record can draw
 * its preview and bounds before being committed, which applies it and files it in the hold, or
 * discarded, which deletes it. Undo and redo then call Revert and Apply again and announce the
 * change. The remove and merge helpers rebuild the array in one pass, which requires removed
 * entries sorted by ascending index.
 */
#include "paint/object_modifier.h"

#include <memory>
#include <new>

#include "paint/painter_preview.h"
#include "paint/verrandor_painter.h"
#include "plugin/plugin_log.h"

namespace verrandor {

ObjectModifier* pendingModifier = nullptr;

std::unique_ptr<PaintedInstance[]> AllocateInstances(int32_t count) {
  // The nothrow form gives null on failure, which callers must check before replacing the old
  // array.
  std::unique_ptr<PaintedInstance[]> array(new (std::nothrow) PaintedInstance[static_cast<size_t>(count)]);
  if (array == nullptr) LogError(kErrorOutOfMemory);
  return array;
}

void ObjectModifier::Restore(int) {
  Revert();
  painter->AnnounceInstanceChange();
}

void ObjectModifier::Redo() {
  Apply();
  painter->AnnounceInstanceChange();
}

void ObjectModifier::DisplayPending(ViewExp* vpt) {
  std::vector<PendingEntry> entries;
  PendingInstances(entries);
  PainterPreview preview;
  preview.Prepare(static_cast<int>(entries.size()), vpt, painter);
  for (const PendingEntry& entry : entries) preview.AddEntry(entry.instance, entry.tm);
  preview.FinishEntries();
  preview.DrawAll(false);
}

void ObjectModifier::GetPendingBox(const Matrix3& tm, Box3& box) {
  std::vector<PendingEntry> entries;
  PendingInstances(entries);
  // Only positions widen the box, not the size of the instances' geometry.
  for (const PendingEntry& entry : entries) box += entry.tm.GetTrans() * tm;
}

namespace {
bool ApplyAndFile(ObjectModifier* record, const MCHAR* name) {
  record->Apply();
  // Apply returns nothing, so a false Applied is the sign of failure; the record is deleted here
  // and callers must not use it after a false result.
  if (!record->Applied()) {
    delete record;
    return false;
  }
  theHold.Begin();
  theHold.Put(record);
  theHold.Accept(name);
  return true;
}
}  // namespace

bool CommitPendingModifier(const MCHAR* name) {
  ObjectModifier* record = pendingModifier;
  if (record == nullptr) return false;
  pendingModifier = nullptr;
  return ApplyAndFile(record, name);
}

void DiscardPendingModifier() {
  ObjectModifier* record = pendingModifier;
  pendingModifier = nullptr;
  delete record;
}

bool FileImmediateModifier(ObjectModifier* record, const MCHAR* name) { return ApplyAndFile(record, name); }

bool RemoveInstances(VerrandorPainter& painter, std::span<const RemovedInstance> removed) {
  const int32_t count = painter.instanceCount - static_cast<int32_t>(removed.size());
  // Nothing remains, so no array is allocated here and this case cannot fail for lack of one.
  if (count <= 0) {
    painter.SetInstances(nullptr, 0);
    return true;
  }
  std::unique_ptr<PaintedInstance[]> kept = AllocateInstances(count);
  if (kept == nullptr) return false;
  int32_t out = 0;
  size_t next = 0;
  for (int32_t i = 0; i < painter.instanceCount; ++i) {
    if (next < removed.size() && removed[next].index == i) {
      ++next;
      continue;
    }
    if (out < count) kept[out++] = painter.instances[i];
  }
  painter.SetInstances(std::move(kept), out);
  return true;
}

bool MergeRemovedInstances(VerrandorPainter& painter, std::span<const RemovedInstance> removed) {
  const int32_t count = painter.instanceCount + static_cast<int32_t>(removed.size());
  if (count == 0) return true;
  std::unique_ptr<PaintedInstance[]> merged = AllocateInstances(count);
  if (merged == nullptr) return false;
  int32_t out = 0, old = 0;
  // Survivors A and C, with B removed from 1 and D from 3: A fills slot 0, B goes to 1, C fills 2,
  // D goes to 3.
  for (const RemovedInstance& item : removed) {
    while (out < item.index && old < painter.instanceCount) merged[out++] = painter.instances[old++];
    merged[out++] = item.record;
  }
  while (old < painter.instanceCount) merged[out++] = painter.instances[old++];
  painter.SetInstances(std::move(merged), out);
  return true;
}

DeleteModifier::DeleteModifier(VerrandorPainter* painter) : ObjectModifier(painter) {
  for (int32_t i = 0; i < painter->instanceCount; ++i) {
    const PaintedInstance& instance = painter->instances[i];
    if (instance.selected && !instance.hidden) removed.push_back({instance, i});
  }
}

void DeleteModifier::Apply() {
  if (!applied) applied = RemoveInstances(*painter, removed);
}

void DeleteModifier::Revert() {
  // A failed merge leaves applied true, so the record still matches the painter's array.
  if (applied) applied = !MergeRemovedInstances(*painter, removed);
}

}  // namespace verrandor
