#pragma once
// The record of a paint stroke ("Painting"): the new instances it accepted, each tested for
// collisions with the instances present when the stroke started and with those it accepted
// before.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/matrix3.h"
#include "host/point3.h"
#include "paint/instance_octree.h"
#include "paint/object_modifier.h"

namespace verrandor {

struct PainterSourceSlot;

// One accepted candidate as the stroke's collision test sees it.
struct PendingSphere {
  Matrix3 tm;         // the slot's offsetTm times the candidate's tm
  float radius = 0;   // scale times the set's boundRadius
  float scale = 0;    // the root mean square of tm's axis lengths (times 0.333)
  Point3 centre;      // the set's boundCentre placed by tm
  const SphereSet* sphereSet = nullptr;  // the source slot's set; not owned
};

class AddModifier : public ObjectModifier {
 public:
  // Builds the octree over the painter's instances as they are now.
  explicit AddModifier(VerrandorPainter* painter);

  // Appends the accepted instances; the first Apply releases the octree.
  void Apply() override;
  void Revert() override;
  // Accepts the candidate unless it collides with an instance present at the stroke's start or
  // one accepted before. A candidate whose source index names no slot collides with nothing.
  void AddInstance(const PaintedInstance& candidate) override;
  // The painter's instances followed by the accepted ones.
  void PendingInstances(std::vector<PendingEntry>& out) override;

  int32_t Count() const { return added.Count(); }
  int32_t Capacity() const { return added.Capacity(); }
  std::span<const PaintedInstance> Added() const { return added.Items(); }
  bool HasExistingOctree() const { return existingOctree != nullptr; }

 private:
  // The octree over every instance the painter holds (hidden ones too) whose source index
  // names a slot; null when there is none.
  std::unique_ptr<InstanceOctreeNode> BuildExistingOctree() const;
  // Whether the sphere collides; when it does not it joins the accepted ones.
  bool TestCollision(const PendingSphere& sphere);
  void ReleaseExistingOctree();

  GrowingRecords<PaintedInstance> added;
  // The accepted candidates' spheres in the order accepted; the test walks them newest first.
  std::vector<PendingSphere> accepted;
  std::unique_ptr<InstanceOctreeNode> existingOctree;
};

}  // namespace verrandor
