/*
 * Keeps a scene's named layers and decides which nodes may join them. The constructor puts the
 * default layer first in `layers`, and DeleteLayer relies on that position to refuse to remove it.
 * A node points at its layer, so deletion asks the scene for nodes still on it.
 */
#include "host/layer_manager.h"

#include <algorithm>

#include "host/inode.h"
#include "host/scene_graph.h"

namespace {
constexpr const MCHAR* kDefaultLayerName = _M("0");
}  // namespace

bool ILayer::AddToLayer(INode* node) {
  if (node == nullptr || node->scene != scene || node->IsRootNode()) return false;
  node->layer = this;
  return true;
}

ILayerManager::ILayerManager(SceneGraph* scene) : scene(scene) {
  layers.push_back(std::make_unique<ILayer>(kDefaultLayerName, scene));
}

ILayerManager::~ILayerManager() = default;

// Returns null for an empty or taken name, so GetLayer by name has one possible match.
ILayer* ILayerManager::CreateLayer(const MSTR& name) {
  if (name.empty() || GetLayer(name) != nullptr) return nullptr;
  return layers.emplace_back(std::make_unique<ILayer>(name, scene)).get();
}

BOOL ILayerManager::DeleteLayer(const MSTR& name) {
  ILayer* layer = GetLayer(name);
  if (layer == nullptr || layer == layers.front().get()) return FALSE;
  // Erasing frees the layer, so a node still pointing at it would be left with a dangling pointer.
  bool holdsNodes = false;
  scene->ForEachNode([&](INode* node) { holdsNodes = holdsNodes || node->GetLayer() == layer; });
  if (holdsNodes) return FALSE;
  layers.erase(std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l.get() == layer; }));
  return TRUE;
}

ILayer* ILayerManager::GetLayer(const MSTR& name) const {
  for (const auto& layer : layers)
    if (name == layer->GetName()) return layer.get();
  return nullptr;
}

ILayer* ILayerManager::GetLayer(int i) const {
  return i >= 0 && i < GetLayerCount() ? layers[static_cast<size_t>(i)].get() : nullptr;
}
