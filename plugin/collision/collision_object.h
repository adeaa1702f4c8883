#pragma once
// The collision object: an auxiliary scene object that renders nothing. Each node that
// instances it stands for one sphere that removes the scattered instances it overlaps. Every
// live collision object is linked into one list, which collision resolution walks to collect
// the spheres.
#include <cstdint>

#include "host/box3.h"
#include "host/iparamb2.h"
#include "host/mesh.h"
#include "host/object.h"

class INode;

namespace verrandor {

struct CollisionItem;

class VerrandorCollision : public GeomObject {
 public:
  // Builds the parameter block and links the object in at the head of the list.
  VerrandorCollision();
  // Unlinks the object before anything else, so that no walker of the list meets it.
  ~VerrandorCollision() override;

  // Host queries.
  Class_ID ClassID() override;
  void GetClassName(MSTR& name) override { name = _M("VerrandorCollision"); }
  const MCHAR* GetObjectName() { return _M("VerrandorCollision"); }
  void InitNodeName(MSTR& name) override { name = _M("VerrandorCollision_"); }
  // The block is the only reference and the only sub-anim, whatever index is asked.
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return pblock; }
  void SetReference(int, RefTargetHandle target) override;
  int NumSubs() override { return 1; }
  Animatable* SubAnim(int) override { return pblock; }
  MSTR SubAnimName(int) override { return MSTR(_M("VerrandorCollision")); }
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int) override { return pblock; }
  IParamBlock2* GetParamBlockByID(BlockID id) override;
  // The object converts to nothing.
  int CanConvertToType(Class_ID) override { return 0; }
  Object* ConvertToType(TimeValue, Class_ID) override { return nullptr; }
  CreateMouseCallBack* GetCreateMouseCallBack() override;

  void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
  void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;
  RefResult NotifyRefChanged(const Interval& changeInterval, RefTargetHandle target, PartID& partID,
                             RefMessage message) override;
  ReferenceTarget* Clone(RemapDir& remap) override;
  // Takes Radius at time 0 as the size of the circles and boxes; valid at t only.
  Interval ObjectValidity(TimeValue t) override;

  // Three circles of radius displayRadius in the node's object space, white while the node is
  // selected, else in its wire colour; the hit test draws them against the region and logs a
  // hit for the node.
  int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
  using GeomObject::HitTest;
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p,
              ViewExp* vpt) override;

  // Boxes of the circles: the world box is centred on the node and ignores its rotation and
  // scale; all keep half size 1.1 x displayRadius.
  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
  // Always the empty render mesh, which the caller must not delete.
  Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;

  // Fills the items that out[0], out[1] ... point to with one sphere per node that
  // instances this object, in dependent order, at time t, and answers how many it filled.
  // The caller sizes its array with CountCollisionSpheres.
  int32_t AddSpheres(CollisionItem** out, TimeValue t);

  Mesh renderMesh;
  float displayRadius = 1.0f;
  IParamBlock2* pblock = nullptr;
  VerrandorCollision* nextCollision = nullptr;
  VerrandorCollision* prevCollision = nullptr;
};

// The newest live collision object, or null.
extern VerrandorCollision* collisionListHead;

// The dependent as a scene node (the node instancing an object), or null when it is not one.
INode* AsSceneNode(ReferenceMaker* dependent);

}  // namespace verrandor
