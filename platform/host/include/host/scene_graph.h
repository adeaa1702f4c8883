#pragma once
// Host side: the nodes of one scene under their root, and the selection. The Interface holds
// the current scene; loading a scene file builds a new one and swaps it in only on success.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/inode.h"
#include "host/layer_manager.h"

// The scene as a reference target, as plug-ins reach it (Interface::GetScenePointer): its
// reference SCENE_LAYER_MANAGER_REF is the scene's layer manager; the others are empty.
class SceneReference : public ReferenceTarget {
 public:
  int NumRefs() override { return SCENE_LAYER_MANAGER_REF + 1; }
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle target) override;
  void GetClassName(MSTR& className) override { className = _M("Scene"); }

 protected:
  bool DeleteWhenUnreferenced() const override { return false; }

 private:
  ILayerManager* layerManager = nullptr;
};

class SceneGraph {
 public:
  SceneGraph();
  SceneGraph(const SceneGraph&) = delete;
  SceneGraph& operator=(const SceneGraph&) = delete;
  // Deletes every node (children before their parents).
  ~SceneGraph();

  INode* Root() const { return root; }
  ReferenceTarget* ScenePointer() const { return sceneReference.get(); }
  ILayerManager& LayerManager() const { return *layerManager; }
  // Adds a node as a child of the root (it belongs to the scene from then on).
  void AddNode(INode* node);
  // Every node but the root, depth first, parents before children, children in order.
  void ForEachNode(const std::function<void(INode*)>& visit) const;
  int NodeCount() const;
  INode* FindByHandle(ULONG handle) const;
  // The first node with the name, depth first; null for none.
  INode* FindByName(const MCHAR* name) const;
  // Whether any node of the scene (the root too) has the name; without a walk of the scene.
  bool HasNodeNamed(const MSTR& name) const { return nameCounts.count(name) != 0; }

  // Selection, in the order nodes were selected; only nodes of this scene, never the root.
  void Select(INode* node, bool clearFirst);
  void Deselect(INode* node);
  void ClearSelection();
  int SelectionCount() const { return static_cast<int>(selection.size()); }
  INode* SelectedNode(int i) const;

 private:
  friend class INode;
  // A node of the scene is being destroyed or leaves it.
  void Forget(INode* node);
  // Keeps the count of nodes of each name as names come, change and go.
  void CountName(const MSTR& name, int change);

  INode* root;
  std::vector<INode*> selection;
  std::unordered_map<MSTR, int> nameCounts;  // only names in use
  std::unique_ptr<ILayerManager> layerManager;
  std::unique_ptr<SceneReference> sceneReference;
};
