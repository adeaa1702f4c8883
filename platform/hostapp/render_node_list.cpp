/*
 * Lists the nodes of each layer but the first, with their handles, object class ids and materials,
 * by going through the whole scene once per layer and comparing each node's layer.
 */
#include "render_node_list.h"

#include <string>
#include <vector>

#include "host/inode.h"
#include "host/interface.h"
#include "host/layer_manager.h"
#include "host/mtl.h"
#include "host/printable_text.h"
#include "host/scene_graph.h"

namespace {

void PrintNode(std::FILE* out, INode* node) {
  std::string object = "no object";
  if (Object* obj = node->GetObjectRef()) {
    char ids[64];
    std::snprintf(ids, sizeof ids, "class 0x%08x 0x%08x", obj->ClassID().PartA(), obj->ClassID().PartB());
    object = ids;
  }
  const Mtl* material = node->GetMtl();
  std::fprintf(out, "  %s [handle %u]: %s, material %s\n", PrintableText(node->GetName()).c_str(), node->GetHandle(),
               object.c_str(), material ? PrintableText(material->GetName()).c_str() : "none");
}

}  // namespace

void PrintLayeredNodes(std::FILE* out) {
  const SceneGraph& scene = GetCOREInterface()->Scene();
  const ILayerManager& layers = scene.LayerManager();
  // Starts at 1 because layer 0 is the default one, whose nodes are to stay out of the list.
  for (int i = 1; i < layers.GetLayerCount(); ++i) {
    const ILayer* layer = layers.GetLayer(i);
    // Collected before printing, since the heading gives the count ahead of the nodes. A layer
    // without nodes still gets its heading.
    std::vector<INode*> nodes;
    scene.ForEachNode([&](INode* node) {
      if (node->GetLayer() == layer) nodes.push_back(node);
    });
    std::fprintf(out, "Layer %s: %zu nodes\n", PrintableText(layer->GetName()).c_str(), nodes.size());
    for (INode* node : nodes) PrintNode(out, node);
  }
}
