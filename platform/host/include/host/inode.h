#pragma once
// Scene nodes: where an object sits in the scene, with its name, transform, material,
// display state and place in the node hierarchy.
//
// Decisions of this host:
// - Every node gets a handle of its own, counting up from 1 in this process; a loaded scene
//   keeps the handles it was saved with (the count moves past them). The root node is 0.
// - A node keeps the transform last set, at every time, and the validity interval is left as
//   it is; unless it is given transform keys (SetTransformKeys): then its transform relative
//   to its parent at t is made from the keys' scale, rotation and position, each linear
//   between the two keys around t and held before the first key and after the last. Setting
//   a transform (SetNodeTM, SetLocalTM) drops the keys. A node stores its transform relative
//   to its parent, so children move with their parent; SetNodeTM takes the world transform.
//   Keys are not saved in scene files.
// - The object transform is the object offset (acting first) times the node transform. There
//   are no space warps: the transform after them is the object transform.
// - The object (reference 0) and material (reference 1) are real references. A node that
//   moves, or whose object or material changes, tells its dependents (REFMSG_CHANGE).
// - A node in a scene belongs to its parent and is deleted with it (Interface::DeleteNode
//   hands its children to its parent first); a node made with new and never attached belongs
//   to whoever made it. Deleting a node releases its object and material and clears every
//   reference to the node.
// - The wire colour is a Windows COLORREF (0x00BBGGRR), mid grey for a new node.
// - The node properties are the wire colour and the render properties (renderable, casts and
//   receives shadows, visibility); a new node renders, casts and receives shadows with
//   visibility 1. CopyProperties copies exactly these: not the name, transform, object,
//   material, hierarchy, layer, selection or hidden state. They are not saved in scene files.
// - A node of a scene is on one of the scene's layers (layer_manager.h).
#include <cstdint>
#include <vector>

#include "host/matrix3.h"
#include "host/mstr.h"
#include "host/object.h"
#include "host/ref.h"

class ILayer;
class Mtl;
class SceneGraph;

constexpr SClass_ID BASENODE_CLASS_ID = 0x1;
// The part of a node that changed: its transform.
constexpr PartID PART_TM = 1 << 11;

class INode : public ReferenceTarget {
 public:
  INode();
  explicit INode(const MCHAR* name);
  ~INode() override;

  ULONG GetHandle() const { return handle; }
  const MCHAR* GetName() const { return name.c_str(); }
  void SetName(const MCHAR* newName);

  // Hierarchy. AttachChild takes the child from its former parent; with keepTM its world
  // transform stays, without it its transform relative to the parent stays. Attaching a node
  // to itself, to one of its own descendants, or the root anywhere, changes nothing.
  int IsRootNode() const { return isRoot ? 1 : 0; }
  // Host side: theHold.StepsFiled() when the node got its object (see hold.h).
  unsigned long StepsFiledWhenObjectSet() const { return stepsFiledWhenObjectSet; }
  INode* GetParentNode() const { return parent; }
  int NumberOfChildren() const { return static_cast<int>(children.size()); }
  INode* GetChildNode(int i) const;
  void AttachChild(INode* child, int keepTM = 1);
  // Makes the node a child of its scene's root (or of nothing outside a scene).
  void Detach(TimeValue t, int keepTM = 1);

  // Transforms in world space.
  Matrix3 GetNodeTM(TimeValue t, Interval* valid = nullptr) const;
  void SetNodeTM(TimeValue t, const Matrix3& tm);
  // The object offset: where the object sits relative to the node's pivot.
  Matrix3 GetObjOffsetTM() const { return objectOffset; }
  void SetObjOffsetTM(const Matrix3& offset);
  Matrix3 GetObjectTM(TimeValue t, Interval* valid = nullptr) const;
  Matrix3 GetObjTMBeforeWSM(TimeValue t, Interval* valid = nullptr) const { return GetObjectTM(t, valid); }
  Matrix3 GetObjTMAfterWSM(TimeValue t, Interval* valid = nullptr) const { return GetObjectTM(t, valid); }

  // The object the node references, and the object at the end of its pipeline at time t.
  // With evalHidden FALSE a hidden node gives an empty state.
  Object* GetObjectRef() const { return object; }
  void SetObjectRef(Object* newObject);
  ObjectState EvalWorldState(TimeValue t, BOOL evalHidden = TRUE);

  Mtl* GetMtl() const { return material; }
  void SetMtl(Mtl* newMaterial);

  DWORD GetWireColor() const { return wireColor; }
  void SetWireColor(DWORD color) { wireColor = color; }
  // Selection goes through Interface::SelectNode and friends.
  int Selected() const { return selected ? 1 : 0; }
  void Hide(BOOL onOff) { hidden = onOff != FALSE; }
  int IsHidden(DWORD hflags = 0, BOOL forRenderer = FALSE) const {
    (void)hflags, (void)forRenderer;
    return hidden ? 1 : 0;
  }

  // Render properties.
  int Renderable() const { return renderable ? 1 : 0; }
  void SetRenderable(BOOL onOff) { renderable = onOff != FALSE; }
  int CastShadows() const { return castShadows ? 1 : 0; }
  void SetCastShadows(BOOL onOff) { castShadows = onOff != FALSE; }
  int RcvShadows() const { return receiveShadows ? 1 : 0; }
  void SetRcvShadows(BOOL onOff) { receiveShadows = onOff != FALSE; }
  float GetVisibility(TimeValue /*t*/, Interval* /*valid*/ = nullptr) const { return visibility; }
  void SetVisibility(TimeValue /*t*/, float value) { visibility = value; }
  // Takes the node properties of another node (see the decisions above).
  void CopyProperties(INode* from);

  // The layer the node is on: the one it was last added to, else its scene's default layer;
  // null outside a scene.
  ILayer* GetLayer() const;

  // Host side: the transform relative to the parent, as scene files keep it.
  Matrix3 LocalTM() const { return localTM; }
  void SetLocalTM(const Matrix3& tm) {
    localTM = tm;
    transformKeys.clear();
  }

  // Host side: a key of the transform relative to the parent: scale, then rotations about X,
  // Y and Z (radians), then the position.
  struct TransformKey {
    TimeValue time = 0;
    Point3 position, rotation, scale = Point3(1, 1, 1);
  };
  // Keys in ascending time (empty: the node's transform does not change with time).
  void SetTransformKeys(std::vector<TransformKey> keys);
  const std::vector<TransformKey>& TransformKeys() const { return transformKeys; }

  SClass_ID SuperClassID() override { return BASENODE_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(BASENODE_CLASS_ID, 0); }
  void GetClassName(MSTR& className) override { className = _M("Node"); }
  int NumRefs() override { return 2; }
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle target) override;

 protected:
  // Nodes belong to the scene, not to the objects that reference them.
  bool DeleteWhenUnreferenced() const override { return false; }

 private:
  friend class SceneGraph;
  friend class SceneFileReader;
  friend class ILayer;
  struct RootTag {};
  explicit INode(RootTag);
  void SetHandle(uint32_t newHandle);
  void SetScene(SceneGraph* newScene);
  void TellTransformChanged();
  // The transform relative to the parent at t.
  Matrix3 LocalTMAt(TimeValue t) const;

  uint32_t handle;
  MSTR name;
  bool isRoot = false;
  INode* parent = nullptr;
  std::vector<INode*> children;
  SceneGraph* scene = nullptr;
  Matrix3 localTM;
  std::vector<TransformKey> transformKeys;
  Matrix3 objectOffset;
  Object* object = nullptr;
  Mtl* material = nullptr;
  DWORD wireColor = 0x00808080;
  bool selected = false;
  bool hidden = false;
  bool renderable = true;
  bool castShadows = true;
  bool receiveShadows = true;
  float visibility = 1.0f;
  ILayer* layer = nullptr;  // null: the scene's default layer
  unsigned long stepsFiledWhenObjectSet = 0;  // theHold.StepsFiled() when the object was set
};
