#pragma once
// The undo records of painted instances. A record is the entry the host's undo system keeps
// for one edit of a paint object's instances, and, while an interactive edit runs, the edit
// itself: the painter's instance array stays as it was until the record is applied.
//
// Records keep copies of what they may have to put back; nothing in a record points into the
// instance array, which Apply and Revert replace.
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "host/box3.h"
#include "host/hold.h"
#include "host/interface.h"
#include "paint/painted_instance.h"

namespace verrandor {

class VerrandorPainter;

// The names of the undo steps the records are filed under.
inline constexpr const MCHAR* kPaintingStepName = _M("Painting");
inline constexpr const MCHAR* kErasingStepName = _M("Erasing");
inline constexpr const MCHAR* kTransformStepName = _M("Transform");
inline constexpr const MCHAR* kCopyStepName = _M("Copy");
inline constexpr const MCHAR* kDeleteStepName = _M("Delete");

// One instance as a pending edit will leave it: its record (in the painter's array or in the
// edit) and the transform it will have.
struct PendingEntry {
  const PaintedInstance* instance = nullptr;
  Matrix3 tm;
};

class ObjectModifier : public RestoreObj {
 public:
  explicit ObjectModifier(VerrandorPainter* painter) : painter(painter) {}

  // Undo: Revert, then the painter announces the change. Redo: Apply, then the same.
  void Restore(int isUndo) override;
  void Redo() override;

  // Performs the edit on the painter's instance array, and takes it back. Each is done at most
  // once in turn: a second Apply (or Revert) in a row changes nothing.
  virtual void Apply() = 0;
  virtual void Revert() = 0;
  // The instances as they will be once applied: drawn (by default the entries of
  // PendingInstances through the painter's preview), and their positions (each transformed
  // by tm) added to a box.
  virtual void DisplayPending(ViewExp* vpt);
  virtual void GetPendingBox(const Matrix3& tm, Box3& box);
  // The transform of the moved instances, the whole change since the transform started.
  virtual void TransformPending(IObjParam* ip, const Matrix3& transform) { (void)ip, (void)transform; }
  // Offers one new instance to a paint stroke.
  virtual void AddInstance(const PaintedInstance& candidate) { (void)candidate; }
  // Marks instance `index` for removal by an erase stroke.
  virtual void MarkErased(int32_t index) { (void)index; }
  // Replaces out with the instances as they will be once applied, in drawing order (default:
  // none, for the records that are never pending).
  virtual void PendingInstances(std::vector<PendingEntry>& out) { out.clear(); }

  // Whether the array holds the edit (false before Apply, after Revert, and when an
  // allocation failed).
  bool Applied() const { return applied; }

  VerrandorPainter* painter;  // not owned

 protected:
  bool applied = false;
};

// The edit in progress (a paint or erase stroke, a sub-object transform), shared by all
// painters, or null. Only the painter it edits consults it (VerrandorPainter::PendingEdit).
extern ObjectModifier* pendingModifier;

// Applies the pending edit and files it as one undo step of the name; pendingModifier is null
// after. When the edit cannot be applied (out of memory) it is destroyed instead and false is
// answered. Nothing happens without a pending edit.
bool CommitPendingModifier(const MCHAR* name);
// Destroys the pending edit without applying it (the instance array never changed).
void DiscardPendingModifier();
// Applies a record made for an edit that takes effect at once and files it as one undo step
// of the name, taking ownership; a record that cannot be applied is destroyed (false).
bool FileImmediateModifier(ObjectModifier* record, const MCHAR* name);

// An array of records that starts with room for 20 and, when full, grows to one and a half
// times its count.
template <class T>
class GrowingRecords {
 public:
  static constexpr int32_t kInitialCapacity = 20;

  GrowingRecords() : items(new (std::nothrow) T[kInitialCapacity]), capacity(items ? kInitialCapacity : 0) {}

  // Appends a copy of the item; false (nothing added) when the array cannot grow.
  bool Append(const T& item) {
    if (count >= capacity && !Grow()) return false;
    items[count++] = item;
    return true;
  }

  int32_t Count() const { return count; }
  int32_t Capacity() const { return capacity; }
  T* Data() { return items.get(); }
  const T* Data() const { return items.get(); }
  std::span<T> Items() { return {items.get(), static_cast<size_t>(count)}; }
  std::span<const T> Items() const { return {items.get(), static_cast<size_t>(count)}; }

 private:
  bool Grow();

  std::unique_ptr<T[]> items;
  int32_t count = 0;
  int32_t capacity = 0;
};

// One removed instance: a copy of its record and its index in the array before the removal.
struct RemovedInstance {
  PaintedInstance record;
  int32_t index = 0;
};

// Deletes the selected instances that are not hidden ("Delete").
class DeleteModifier : public ObjectModifier {
 public:
  // Takes a copy of every instance to delete, in array order.
  explicit DeleteModifier(VerrandorPainter* painter);

  void Apply() override;
  void Revert() override;

  const std::vector<RemovedInstance>& Removed() const { return removed; }

 private:
  std::vector<RemovedInstance> removed;
};

// The array without the removed instances (ascending indices), order kept; false (nothing
// changed, error 6 logged) when the new array cannot be allocated.
bool RemoveInstances(VerrandorPainter& painter, std::span<const RemovedInstance> removed);
// Puts removed instances (ascending indices) back where they were; false as above.
bool MergeRemovedInstances(VerrandorPainter& painter, std::span<const RemovedInstance> removed);

// A new array of count records (null and error 6 logged when it cannot be allocated).
std::unique_ptr<PaintedInstance[]> AllocateInstances(int32_t count);

template <class T>
bool GrowingRecords<T>::Grow() {
  const int32_t grown = count >= kInitialCapacity ? static_cast<int32_t>(count * 1.5) : kInitialCapacity;
  std::unique_ptr<T[]> larger(new (std::nothrow) T[static_cast<size_t>(grown)]);
  if (larger == nullptr) return false;
  for (int32_t i = 0; i < count; ++i) larger[i] = items[i];
  items = std::move(larger);
  capacity = grown;
  return true;
}

}  // namespace verrandor
