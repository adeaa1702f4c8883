#include "lumivane.h"

#include <new>

#include "host/inode.h"
#include "host/mouse_callback.h"
#include "host/viewexp.h"
#include "lumivane_ids.h"
#include "lumivane_instance.h"
#include "lumivane_strings.h"
#include "record_mesh.h"
#include "scatter_proxy_binding.h"

namespace lumivane {

namespace {

constexpr float kIconHalfSize = 1.1f;

// One click places the object at the snapped point; mouse moves before it drag it along.
class LumivaneObjCreateCallBack : public CreateMouseCallBack {
 public:
  int proc(ViewExp* vpt, int msg, int point, int, IPoint2 m, Matrix3& mat) override {
    if (msg == MOUSE_ABORT) return CREATE_ABORT;
    if (point != 0 && point != 1) return CREATE_CONTINUE;
    mat.SetTrans(vpt->SnapPoint(m, m, nullptr, 1));
    return msg == MOUSE_POINT ? CREATE_STOP : CREATE_CONTINUE;
  }
};

LumivaneObjCreateCallBack createCallBack;

Box3 CubeAround(const Point3& centre) {
  const Point3 half(kIconHalfSize, kIconHalfSize, kIconHalfSize);
  return Box3(centre - half, centre + half);
}

}  // namespace

Class_ID Lumivane::ClassID() { return LUMIVANE_CLASS_ID; }

void Lumivane::GetClassName(MSTR& name) {
  const MCHAR* text = GetString(IDS_CLASS_NAME);
  name = text ? text : _M("");
}

MSTR Lumivane::SubAnimName(int) {
  const MCHAR* text = GetString(IDS_PARAMS);
  return text ? MSTR(text) : MSTR();
}

void* Lumivane::GetInterface(ULONG id) {
  if (id == VRENDER_OBJECT_INTERFACE_ID) return static_cast<VRenderObject*>(this);
  return GeomObject::GetInterface(id);
}

void Lumivane::ReleaseInterface(ULONG id, void* i) {
  if (id != VRENDER_OBJECT_INTERFACE_ID) GeomObject::ReleaseInterface(id, i);
}

ReferenceTarget* Lumivane::Clone(RemapDir& remap) {
  auto* clone = new (std::nothrow) Lumivane;
  if (clone) BaseClone(this, clone, remap);
  return clone;
}

// Both boxes are the world-space cube around the node's pivot.
void Lumivane::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box) {
  box = CubeAround(inode ? inode->GetObjectTM(t).GetTrans() : Point3());
}
void Lumivane::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) { GetWorldBoundBox(t, inode, vpt, box); }

void Lumivane::GetDeformBBox(TimeValue, Box3& box, Matrix3*, BOOL) { box = CubeAround(Point3()); }

CreateMouseCallBack* Lumivane::GetCreateMouseCallBack() { return &createCallBack; }

Mesh* Lumivane::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) {
  needDelete = FALSE;
  return &emptyMesh;
}

int Lumivane::init(const ObjectState& os, INode* node, VUtils::VRayCore* vray) {
  VRenderObject::init(os, node, vray);
  return 1;
}

VUtils::VRenderInstance* Lumivane::newRenderInstance(INode* node, VUtils::VRayCore* vray, int renderID) {
  return new (std::nothrow) LumivaneInstance(this, node, vray, renderID);
}

void Lumivane::deleteRenderInstance(VUtils::VRenderInstance* ri) { delete ri; }

void Lumivane::renderBegin(TimeValue t, VUtils::VRayCore* vray) {
  VRenderObject::renderBegin(t, vray);
  ForgetReportedMeshFiles();
}

void Lumivane::frameEnd(VUtils::VRayCore* vray) {
  VRenderObject::frameEnd(vray);
  scatterProxy.freeScatterProxy();
}

}  // namespace lumivane
