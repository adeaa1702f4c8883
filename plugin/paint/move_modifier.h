#pragma once
// The record of a sub-object transform of the selected instances ("Transform"): each moved
// instance's transform at the start and as last computed.
#include <cstdint>
#include <vector>

#include "host/matrix3.h"
#include "paint/object_modifier.h"

namespace verrandor {

struct MovedInstance {
  Matrix3 startTm;    // the instance's tm when the transform started
  Matrix3 currentTm;  // its transform as last computed
  int32_t index = 0;
};

class MoveModifier : public ObjectModifier {
 public:
  // One item for every selected instance that is not hidden, in array order.
  explicit MoveModifier(VerrandorPainter* painter);

  // Writes each item's current transform (Apply) or its start transform (Revert) into its
  // instance.
  void Apply() override;
  void Revert() override;
  // Moves every item from its start transform by the transform, about the axis the host gives
  // for the item's instance on the first node of the edit. Without a host or a node of the edit
  // every item stays at its start transform.
  void TransformPending(IObjParam* ip, const Matrix3& transform) override;
  // Every instance, the moved ones with their current transforms.
  void PendingInstances(std::vector<PendingEntry>& out) override;

  const std::vector<MovedInstance>& Items() const { return items; }

 private:
  void WriteTransforms(Matrix3 MovedInstance::*which);

  std::vector<MovedInstance> items;
};

}  // namespace verrandor
