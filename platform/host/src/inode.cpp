/*
 * Keeps the tree of scene nodes: their links, names, handles and transforms, and the object and
 * material each refers to. A node owns its children, and a whole subtree changes scene through
 * SetScene. Transforms are stored relative to the parent, so world transforms are worked out up
 * the parent chain and changes are announced down through the children. Transform keys, when
 * present, take the place of the stored matrix.
 */
#include "host/inode.h"

#include <algorithm>

#include "host/hold.h"
#include "host/host_testing.h"
#include "host/layer_manager.h"
#include "host/mtl.h"
#include "host/scene_graph.h"

namespace {
uint32_t nextHandle = 1;
}  // namespace

void host_testing::SetNextNodeHandle(uint32_t handle) { nextHandle = handle; }

INode::INode() : handle(nextHandle++) {}

INode::INode(const MCHAR* name) : INode() { SetName(name); }

INode::INode(RootTag) : handle(0), name(_M("Scene Root")), isRoot(true) {}

INode::~INode() {
  if (scene) scene->Forget(this);
  if (parent) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // The children belong to this node.
  std::vector<INode*> owned = std::move(children);
  children.clear();
  for (INode* child : owned) {
    // With no parent, the child's destructor does not search this node's list while this node is
    // being destroyed.
    child->parent = nullptr;
    delete child;
  }
}

void INode::SetHandle(uint32_t newHandle) {
  handle = newHandle;
  // Keeps the counter above an assigned handle: with the counter at 10, handle 50 moves it to 51
  // and handle 5 leaves it at 10.
  if (newHandle >= nextHandle) nextHandle = newHandle + 1;
}

void INode::SetName(const MCHAR* newName) {
  if (scene) scene->CountName(name, -1);
  name = newName ? newName : _M("");
  if (scene) scene->CountName(name, 1);
}

void INode::SetScene(SceneGraph* newScene) {
  if (scene && scene != newScene) {
    scene->Forget(this);
    layer = nullptr;
  }
  // Only a real change of scene counts the name, so moving a node within its scene does not count
  // it twice.
  if (newScene && newScene != scene) newScene->CountName(name, 1);
  scene = newScene;
  for (INode* child : children) child->SetScene(newScene);
}

void INode::CopyProperties(INode* from) {
  if (from == nullptr || from == this) return;
  wireColor = from->wireColor;
  renderable = from->renderable;
  castShadows = from->castShadows;
  receiveShadows = from->receiveShadows;
  visibility = from->visibility;
}

ILayer* INode::GetLayer() const {
  if (layer != nullptr || scene == nullptr || isRoot) return layer;
  return scene->LayerManager().GetLayer(0);
}

INode* INode::GetChildNode(int i) const {
  return i >= 0 && i < NumberOfChildren() ? children[static_cast<size_t>(i)] : nullptr;
}

void INode::AttachChild(INode* child, int keepTM) {
  if (!child || child->isRoot) return;
  for (const INode* ancestor = this; ancestor; ancestor = ancestor->parent)
    if (ancestor == child) return;  // would close a loop
  // Read before unlinking, since it depends on the old parent.
  const Matrix3 world = child->GetNodeTM(0);
  if (child->parent) {
    auto& siblings = child->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
  }
  child->parent = this;
  children.push_back(child);
  child->SetScene(scene);
  // World is local times parent, so the inverse of the new parent gives the local part: a child at
  // x = 15 under a parent that is only moved to x = 10 gets local x = 5.
  if (keepTM)
    child->localTM = world * Inverse(GetNodeTM(0));
  else
    child->TellTransformChanged();
}

void INode::Detach(TimeValue t, int keepTM) {
  if (isRoot || !parent) return;
  if (scene) {
    scene->Root()->AttachChild(this, keepTM);
    return;
  }
  const Matrix3 world = GetNodeTM(t);
  auto& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent = nullptr;
  if (keepTM)
    localTM = world;
  else
    TellTransformChanged();
}

Matrix3 INode::GetNodeTM(TimeValue t, Interval*) const {
  if (isRoot) return Matrix3();
  const Matrix3 local = transformKeys.empty() ? localTM : LocalTMAt(t);
  return parent ? local * parent->GetNodeTM(t) : local;
}

// Needs at least one key, sorted by time. next ends at the first key later than t, so a and b
// enclose t: with keys at 0 and 100, t = 25 gives f = 0.25. Before the first key, or from the last
// one on, a and b are the same key, f is 0 and that key holds.
Matrix3 INode::LocalTMAt(TimeValue t) const {
  size_t next = 0;
  while (next < transformKeys.size() && transformKeys[next].time <= t) ++next;
  const TransformKey& a = transformKeys[next == 0 ? 0 : next - 1];
  const TransformKey& b = transformKeys[next < transformKeys.size() ? next : transformKeys.size() - 1];
  const float f = b.time > a.time ? static_cast<float>(t - a.time) / static_cast<float>(b.time - a.time) : 0.0f;
  auto mix = [f](const Point3& p, const Point3& q) { return p + (q - p) * f; };
  const Point3 scale = mix(a.scale, b.scale), rotation = mix(a.rotation, b.rotation);
  return ScaleMatrix(scale) * RotateXMatrix(rotation.x) * RotateYMatrix(rotation.y) * RotateZMatrix(rotation.z) *
         TransMatrix(mix(a.position, b.position));
}

void INode::SetTransformKeys(std::vector<TransformKey> keys) {
  if (isRoot) return;
  // A stable sort keeps keys of equal time in the given order, and the last of them is the one
  // that applies from that time on.
  std::stable_sort(keys.begin(), keys.end(), [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
  transformKeys = std::move(keys);
  TellTransformChanged();
}

void INode::SetNodeTM(TimeValue t, const Matrix3& tm) {
  if (isRoot) return;
  localTM = parent ? tm * Inverse(parent->GetNodeTM(t)) : tm;
  // GetNodeTM prefers keys to localTM, so keys left here would hide the new transform.
  transformKeys.clear();
  TellTransformChanged();
}

void INode::SetObjOffsetTM(const Matrix3& offset) {
  objectOffset = offset;
  TellTransformChanged();
}

// The offset acts first and is not part of GetNodeTM, so it shifts the object but not the child
// nodes.
Matrix3 INode::GetObjectTM(TimeValue t, Interval* valid) const { return objectOffset * GetNodeTM(t, valid); }

void INode::TellTransformChanged() {
  NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE);
  for (INode* child : children) child->TellTransformChanged();
}

void INode::SetObjectRef(Object* newObject) {
  ReplaceReference(0, newObject);
  NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

void INode::SetMtl(Mtl* newMaterial) {
  ReplaceReference(1, newMaterial);
  NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

ObjectState INode::EvalWorldState(TimeValue t, BOOL evalHidden) {
  if (!object || (hidden && !evalHidden)) return ObjectState();
  return object->Eval(t);
}

RefTargetHandle INode::GetReference(int i) {
  if (i == 0) return object;
  if (i == 1) return material;
  return nullptr;
}

void INode::SetReference(int i, RefTargetHandle target) {
  // A target of another kind (possible only from a damaged scene file) leaves the slot empty.
  if (i == 0) {
    object = dynamic_cast<Object*>(target);
    // Interface::DeleteNode compares this count with the current one to decide whether filed steps
    // may point at the object.
    stepsFiledWhenObjectSet = theHold.StepsFiled();
  }
  if (i == 1) material = dynamic_cast<Mtl*>(target);
}
