#pragma once
// The record of a copy of the selected instances ("Copy"), applied as it is made: the copies
// are appended, selected, and the copied instances lose their selection, so the host's
// clone-and-transform that follows moves the copies.
#include <cstdint>
#include <vector>

#include "paint/object_modifier.h"

namespace verrandor {

class CopyModifier : public ObjectModifier {
 public:
  // Lists every selected instance, hidden ones too, in array order.
  explicit CopyModifier(VerrandorPainter* painter);

  void Apply() override;
  // Removes the copies and selects the copied instances again.
  void Revert() override;

  const std::vector<int32_t>& Indices() const { return indices; }

 private:
  std::vector<int32_t> indices;
};

}  // namespace verrandor
