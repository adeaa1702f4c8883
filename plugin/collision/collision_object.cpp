/*
 * Manages a collision object's parameter block, its place in the global list, its viewport bounds
 * and the spheres it contributes to collision resolution. The constructor builds the block through
 * the class descriptor and links the object in; the destructor unlinks it. Bounds come from
 * displayRadius, which ObjectValidity refreshes from the block at time 0, whereas AddSpheres reads
 * the block at the time it is given. An animated radius therefore changes the spheres over time
 * but not the bounds.
 */
#include "collision/collision_object.h"

#include "collision/collision_object_class_desc.h"
#include "engine/collision_set.h"
#include "host/inode.h"
#include "plugin/class_ids.h"
#include "plugin/own_block.h"

namespace verrandor {

VerrandorCollision* collisionListHead = nullptr;

namespace {
constexpr float kBoxScale = 1.1f;
}  // namespace

INode* AsSceneNode(ReferenceMaker* dependent) {
  if (dependent == nullptr || dependent->SuperClassID() != BASENODE_CLASS_ID) return nullptr;
  return static_cast<INode*>(dependent);
}

VerrandorCollision::VerrandorCollision() {
  GetVerrandorCollisionDesc()->MakeAutoParamBlocks(this);
  nextCollision = collisionListHead;
  if (collisionListHead != nullptr) collisionListHead->prevCollision = this;
  prevCollision = nullptr;
  collisionListHead = this;
}

VerrandorCollision::~VerrandorCollision() {
  // An object without a predecessor is the head, so the head pointer moves on instead.
  if (prevCollision != nullptr)
    prevCollision->nextCollision = nextCollision;
  else
    collisionListHead = nextCollision;
  if (nextCollision != nullptr) nextCollision->prevCollision = prevCollision;
  nextCollision = prevCollision = nullptr;
  // Has to happen in this body: once it ends, calls made by the base destructors no longer reach
  // this class's overrides, such as SetReference.
  DeleteAllRefs();
}

Class_ID VerrandorCollision::ClassID() { return VERRANDOR_COLLISION_CLASS_ID; }

void VerrandorCollision::SetReference(int, RefTargetHandle target) {
  if (IsOwnBlock(target, GetVerrandorCollisionParamBlockDesc())) pblock = static_cast<IParamBlock2*>(target);
}

IParamBlock2* VerrandorCollision::GetParamBlockByID(BlockID id) {
  return pblock != nullptr && pblock->ID() == id ? pblock : nullptr;
}

void VerrandorCollision::BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) {
  GetVerrandorCollisionDesc()->BeginEditParams(ip, this, flags, prev);
}

void VerrandorCollision::EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) {
  GetVerrandorCollisionDesc()->EndEditParams(ip, this, flags, next);
}

RefResult VerrandorCollision::NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&,
                                               RefMessage message) {
  // Refreshes the control of the one parameter that changed; other messages and targets need no
  // work here.
  if (message == REFMSG_CHANGE && target == pblock && pblock != nullptr)
    GetVerrandorCollisionParamBlockDesc()->InvalidateUI(pblock->LastNotifyParamID(), -1);
  return REF_SUCCEED;
}

ReferenceTarget* VerrandorCollision::Clone(RemapDir& remap) {
  // The constructor has already linked the copy into the list and made it a default block, which
  // the next line replaces with a clone of this object's block.
  auto* copy = new VerrandorCollision();
  copy->ReplaceReference(0, remap.CloneRef(pblock));
  BaseClone(this, copy, remap);
  return copy;
}

Interval VerrandorCollision::ObjectValidity(TimeValue t) {
  // This query has a side effect that the drawing and the boxes depend on: until it runs,
  // displayRadius keeps its earlier value.
  if (pblock != nullptr) displayRadius = pblock->GetFloat(kCollisionObjectRadius, 0);
  return Interval(t, t);
}

void VerrandorCollision::GetDeformBBox(TimeValue, Box3& box, Matrix3* tm, BOOL) {
  // The margin keeps the circles inside the box: radius 25 gives a half size of 27.5.
  const float s = kBoxScale * displayRadius;
  box = Box3(Point3(-s, -s, -s), Point3(s, s, s));
  if (tm != nullptr) box = box * *tm;
}

void VerrandorCollision::GetLocalBoundBox(TimeValue t, INode*, ViewExp*, Box3& box) {
  GetDeformBBox(t, box);
}

void VerrandorCollision::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box) {
  const float s = kBoxScale * displayRadius;
  const Point3 centre = inode != nullptr ? inode->GetObjectTM(t).GetTrans() : Point3();
  box = Box3(centre - Point3(s, s, s), centre + Point3(s, s, s));
}

Mesh* VerrandorCollision::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) {
  needDelete = FALSE;
  return &renderMesh;
}

int32_t VerrandorCollision::AddSpheres(CollisionItem** out, TimeValue t) {
  const float radius = pblock != nullptr ? pblock->GetFloat(kCollisionObjectRadius, t) : 0.0f;
  const float penetration =
      pblock != nullptr ? pblock->GetFloat(kCollisionObjectPenetration, t) : 0.0f;
  int32_t filled = 0;
  // Dependents that are not scene nodes are skipped without leaving a gap: node, other, node fills
  // out[0] and out[1]. The array's size is not checked here, so it must have room for every node.
  for (int i = 0; i < NumDependents(); ++i) {
    INode* node = AsSceneNode(GetDependent(i));
    if (node == nullptr) continue;
    SetCollisionObjectSphere(*out[filled], node->GetObjectTM(t), radius, penetration);
    ++filled;
  }
  return filled;
}

}  // namespace verrandor
