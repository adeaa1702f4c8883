#pragma once
// Layers: named groups of scene nodes, kept by the layer manager of a scene. Plug-ins reach
// the manager as reference 10 of the scene (Interface::GetScenePointer).
//
// Decisions of this host:
// - Every scene has one layer manager, made with the scene and gone with it. It starts with
//   the default layer "0", which is never deleted; a node that was added to no layer is on it.
// - Layer names are unique and compared exactly. CreateLayer refuses (null) a name in use or
//   an empty one.
// - DeleteLayer refuses the default layer and a layer that still holds nodes; a deleted layer
//   is freed at once.
// - A node is on one layer at a time: AddToLayer takes it from its former layer. A node that
//   leaves the scene leaves its layer. Layers are not saved in scene files.
#include <memory>
#include <vector>

#include "host/mstr.h"
#include "host/ref.h"

class INode;
class SceneGraph;

// Where plug-ins find the layer manager among the scene's references.
constexpr int SCENE_LAYER_MANAGER_REF = 10;

class ILayer {
 public:
  explicit ILayer(const MSTR& name, SceneGraph* scene) : name(name), scene(scene) {}
  const MCHAR* GetName() const { return name.c_str(); }
  // Puts a node of this layer's scene on the layer; false for null or a node of another scene.
  bool AddToLayer(INode* node);

 private:
  MSTR name;
  SceneGraph* scene;
};

class ILayerManager : public ReferenceTarget {
 public:
  explicit ILayerManager(SceneGraph* scene);
  ~ILayerManager() override;

  // A new, empty layer; null when the name is empty or already used.
  ILayer* CreateLayer(const MSTR& name);
  // Deletes the layer of that name; FALSE when there is none, it is the default layer or it
  // holds nodes.
  BOOL DeleteLayer(const MSTR& name);
  // The layer of that name, or null.
  ILayer* GetLayer(const MSTR& name) const;
  int GetLayerCount() const { return static_cast<int>(layers.size()); }
  // Layer i in the order of creation (0 is the default layer), or null.
  ILayer* GetLayer(int i) const;

  SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(0x1a7e5000, 0x2); }
  void GetClassName(MSTR& className) override { className = _M("LayerManager"); }

 protected:
  // The scene owns its layer manager.
  bool DeleteWhenUnreferenced() const override { return false; }

 private:
  SceneGraph* scene;
  std::vector<std::unique_ptr<ILayer>> layers;
};
