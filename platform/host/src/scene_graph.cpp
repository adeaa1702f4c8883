/*
 * Keeps the node tree under one root, with the selection, the node name counts and the layer
 * manager. ForEachNode is the walk behind counting and both lookups; it visits the root's
 * descendants but not the root. Selection is held twice, as a flag in the node and as an ordered
 * list, and selecting, deselecting and forgetting a node must change both.
 */
#include "host/scene_graph.h"

#include <algorithm>
#include <cstring>

RefTargetHandle SceneReference::GetReference(int i) {
  return i == SCENE_LAYER_MANAGER_REF ? layerManager : nullptr;
}

void SceneReference::SetReference(int i, RefTargetHandle target) {
  // A target of another type is stored as null.
  if (i == SCENE_LAYER_MANAGER_REF) layerManager = dynamic_cast<ILayerManager*>(target);
}

SceneGraph::SceneGraph()
    : root(new INode(INode::RootTag{})),
      layerManager(std::make_unique<ILayerManager>(this)),
      sceneReference(std::make_unique<SceneReference>()) {
  // The root is never attached to a parent, so its scene and name count are set by hand.
  root->scene = this;
  CountName(root->name, 1);
  sceneReference->ReplaceReference(SCENE_LAYER_MANAGER_REF, layerManager.get());
}

// The nodes go first: they are on the manager's layers.
SceneGraph::~SceneGraph() {
  selection.clear();
  delete root;
  sceneReference.reset();
  layerManager.reset();
}

void SceneGraph::AddNode(INode* node) {
  if (node && node != root) root->AttachChild(node, TRUE);
}

void SceneGraph::ForEachNode(const std::function<void(INode*)>& visit) const {
  // Depth first without recursion: (node, next child index) pairs.
  std::vector<std::pair<INode*, size_t>> path{{root, 0}};
  while (!path.empty()) {
    auto& [node, next] = path.back();
    if (next == node->children.size()) {
      path.pop_back();
      continue;
    }
    // The child index is advanced before the push, because growing the path can invalidate both
    // references into it.
    INode* child = node->children[next++];
    visit(child);
    path.emplace_back(child, 0);
  }
}

int SceneGraph::NodeCount() const {
  int count = 0;
  ForEachNode([&](INode*) { ++count; });
  return count;
}

INode* SceneGraph::FindByHandle(ULONG handle) const {
  INode* found = nullptr;
  ForEachNode([&](INode* node) {
    // The walk cannot stop early; the test on found keeps the first match in depth-first order.
    if (!found && node->GetHandle() == handle) found = node;
  });
  return found;
}

INode* SceneGraph::FindByName(const MCHAR* name) const {
  if (!name) return nullptr;
  INode* found = nullptr;
  ForEachNode([&](INode* node) {
    if (!found && MSTR(node->GetName()) == name) found = node;
  });
  return found;
}

void SceneGraph::Select(INode* node, bool clearFirst) {
  if (clearFirst) ClearSelection();
  // The flag makes a repeated selection a no-op, so the list holds no duplicates.
  if (!node || node->scene != this || node->isRoot || node->selected) return;
  node->selected = true;
  selection.push_back(node);
}

void SceneGraph::Deselect(INode* node) {
  if (!node || node->scene != this || !node->selected) return;
  node->selected = false;
  selection.erase(std::remove(selection.begin(), selection.end(), node), selection.end());
}

void SceneGraph::ClearSelection() {
  for (INode* node : selection) node->selected = false;
  selection.clear();
}

INode* SceneGraph::SelectedNode(int i) const {
  return i >= 0 && i < SelectionCount() ? selection[static_cast<size_t>(i)] : nullptr;
}

void SceneGraph::CountName(const MSTR& name, int change) {
  const int count = (nameCounts[name] += change);
  // Names no longer in use are dropped, so the map holds positive counts only.
  if (count <= 0) nameCounts.erase(name);
}

void SceneGraph::Forget(INode* node) {
  CountName(node->name, -1);
  node->selected = false;
  selection.erase(std::remove(selection.begin(), selection.end(), node), selection.end());
}
