#include "scatter/scatter_collapse.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "host/inode.h"
#include "host/interface.h"
#include "plugin/plugin_log.h"
#include "scatter/instance_collisions.h"
#include "scatter/instance_sets.h"
#include "scatter/single_mesh_collapse.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {

// Every source entry with a node takes part (its material is gathered), and each surviving
// instance is copied once, in the order of the render set, under the first entry that holds its
// node, the entry whose sphere the collision step gave it: a node that sits in two entries is
// not copied twice.
void GatherSources(const Verrandor& object, const int32_t* removed, CollapseSources& sources) {
  std::unordered_map<const INode*, int> firstEntryOfNode;
  for (int i = 0; i < kCollapseSourceCount; ++i) {
    const ScatterSourceEntry& entry = object.sourceEntries[i];
    if (entry.node == nullptr) continue;
    sources[i].object = entry.object;
    sources[i].material = entry.node->GetMtl();
    firstEntryOfNode.emplace(entry.node, i);
  }
  for (int32_t k = 0; k < object.renderInstanceCount; ++k) {
    if (removed[k] != 0) continue;
    const ScatterProxy& record = object.renderInstances[k];
    const auto entry = firstEntryOfNode.find(record.node);
    if (entry != firstEntryOfNode.end()) sources[entry->second].copies.push_back(record.tm);
  }
}

void Collapse(Verrandor& object) {
  Interface* core = GetCOREInterface();
  const TimeValue t = core->GetTime();
  const int32_t count = ComputeRenderInstances(object, t);
  // The render set is the caller's from here on: freed on every way out.
  struct ReleaseRenderSet {
    Verrandor& object;
    ~ReleaseRenderSet() {
      object.renderInstances.reset();
      object.renderInstanceCount = 0;
    }
  } release{object};

  std::vector<int32_t> removed(static_cast<size_t>(count), 0);
  if (!ResolveRenderInstanceCollisions(object, CollisionSwitches(object, t), t, removed.data())) return;
  auto sources = std::make_unique<CollapseSources>();
  GatherSources(object, removed.data(), *sources);
  if (INode* node = CollapseIntoOneNode(*sources, t)) core->SelectNode(node, 1);
}

}  // namespace

void CollapseToSingleMesh(Verrandor& object) {
  try {
    Collapse(object);
  } catch (const std::bad_alloc&) {
    LogError(kErrorOutOfMemory);
  }
}

}  // namespace verrandor
