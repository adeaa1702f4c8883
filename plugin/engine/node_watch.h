#pragma once
// A watch on up to two scene nodes for something made from them and kept between
// computations: the host tells a node's dependents of every change of the node or of anything
// it references (its object and the object's parameters, its transform, a parent's transform),
// and of its going. From the first such message on, what was made from the nodes is stale. The
// host may tell on another thread than the one that asks.
#include <atomic>

#include "host/ref.h"

class INode;

namespace verrandor {

class NodeWatch : public ReferenceMaker {
 public:
  NodeWatch() = default;
  ~NodeWatch() override;

  // Watches the nodes (either may be null) from now on, as unchanged.
  void Watch(INode* first, INode* second = nullptr);
  bool Changed() const { return changed.load(); }

  int NumRefs() override { return 2; }
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle target) override;
  RefResult NotifyRefChanged(const Interval& changeInterval, RefTargetHandle target,
                             PartID& partID, RefMessage message) override;

 private:
  RefTargetHandle refs[2] = {nullptr, nullptr};
  std::atomic<bool> changed{false};
};

}  // namespace verrandor
