/*
 * Decides which preview records can be drawn and which colour their source lends them. Both
 * lookups share one check of index and node, so a caller only has to skip a record on null.
 */
#include "scatter/preview_colors.h"

#include "host/inode.h"
#include "host/mtl.h"
#include "scatter/node_colors.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {
const ScatterSourceEntry* EntryWithNode(const Verrandor& object, const PreviewInstance& record) {
  if (record.sourceIndex < 0 || record.sourceIndex >= kMaxSourceObjects) return nullptr;
  const ScatterSourceEntry& entry = object.sourceEntries[record.sourceIndex];
  return entry.node != nullptr ? &entry : nullptr;
}
}  // namespace

const ScatterSourceEntry* ShapeEntry(const Verrandor& object, const PreviewInstance& record) {
  return EntryWithNode(object, record);
}

const ScatterSourceEntry* PointEntry(const Verrandor& object, const PreviewInstance& record) {
  const ScatterSourceEntry* entry = EntryWithNode(object, record);
  return entry != nullptr && entry->surfaceSamples != nullptr ? entry : nullptr;
}

Color SourceColor(INode* node, bool useWireColor, int materialId) {
  // A node without a material falls back to its wire colour. The node is used on both paths, so it
  // must not be null.
  Mtl* material = useWireColor ? nullptr : node->GetMtl();
  return material != nullptr ? material->GetDiffuse(materialId, FALSE) : WireColor(node);
}

}  // namespace verrandor
