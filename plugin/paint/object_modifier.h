#pragma once
// The undo records of painted instances. A record is the entry the host's undo system keeps
// for one edit of a paint object's instances, and, while an interactive edit runs, the edit
// itself: the painter's instance array stays as it was until the record is applied.
#include <cstdint>
#include <vector>

#include "host/box3.h"
#include "host/hold.h"
#include "host/interface.h"
#include "paint/painted_instance.h"

namespace verrandor {

class VerrandorPainter;

class ObjectModifier : public RestoreObj {
 public:
  explicit ObjectModifier(VerrandorPainter* painter) : painter(painter) {}

  // Undo: Revert, then the painter announces the change. Redo: Apply, then the same.
  void Restore(int isUndo) override;
  void Redo() override;

  // Performs the edit on the painter's instance array, and takes it back.
  virtual void Apply() = 0;
  virtual void Revert() = 0;
  // The instances as they will be once applied: drawn, and their positions (each transformed
  // by tm) added to a box.
  virtual void DisplayPending(ViewExp* vpt) { (void)vpt; }
  virtual void GetPendingBox(const Matrix3& tm, Box3& box) { (void)tm, (void)box; }
  // The transform of the moved instances, the whole change since the transform started.
  virtual void TransformPending(IObjParam* ip, const Matrix3& transform) { (void)ip, (void)transform; }
  // Offers one new instance to a paint stroke.
  virtual void AddInstance(const PaintedInstance& candidate) { (void)candidate; }
  // Marks instance `index` for removal by an erase stroke.
  virtual void MarkErased(int32_t index) { (void)index; }

  VerrandorPainter* painter;  // not owned
};

// The edit in progress (a paint or erase stroke, a sub-object transform), shared by all
// painters, or null.
extern ObjectModifier* pendingModifier;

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

  // Whether the array holds the edit (false when an allocation failed).
  bool Applied() const { return applied; }
  const std::vector<RemovedInstance>& Removed() const { return removed; }

 private:
  std::vector<RemovedInstance> removed;
  bool applied = false;
};

// The array without the removed instances (ascending indices), order kept; false (nothing
// changed, error 6 logged) when the new array cannot be allocated.
bool RemoveInstances(VerrandorPainter& painter, const std::vector<RemovedInstance>& removed);
// Puts removed instances (ascending indices) back where they were; false as above.
bool MergeRemovedInstances(VerrandorPainter& painter, const std::vector<RemovedInstance>& removed);

}  // namespace verrandor
