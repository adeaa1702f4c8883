#pragma once
// The connector's hidden geometry object. The object plug-in puts one into each render node
// of a render; under V-Ray its render-object part makes the node's render instance, while the
// host's own renderers see an empty mesh. It has no parameters and saves nothing.
#include "host/mesh.h"
#include "host/object.h"
#include "vray/vrender_object.h"

class CreateMouseCallBack;

namespace lumivane {

class Lumivane : public GeomObject, public VRenderObject {
 public:
  void DeleteThis() override { delete this; }
  Class_ID ClassID() override;
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  void GetClassName(MSTR& name) override;
  MSTR SubAnimName(int i) override;
  void BeginEditParams(IObjParam*, ULONG, Animatable*) override {}
  void EndEditParams(IObjParam*, ULONG, Animatable*) override {}
  void* GetInterface(ULONG id) override;
  void ReleaseInterface(ULONG id, void* i) override;
  ReferenceTarget* Clone(RemapDir& remap) override;

  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
  CreateMouseCallBack* GetCreateMouseCallBack() override;
  // The icon (lumivane_icon.cpp); the sub-object hit test finds nothing.
  int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt,
              ModContext* mc) override;
  void InitNodeName(MSTR& name) override { name = _M("LumivaneConnector_"); }
  ObjectState Eval(TimeValue) override { return ObjectState(this); }
  Interval ObjectValidity(TimeValue) override { return FOREVER; }
  int CanConvertToType(Class_ID) override { return 0; }
  Object* ConvertToType(TimeValue, Class_ID) override { return nullptr; }
  // An empty mesh that the caller must not delete.
  Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;

  // Render-object part.
  int init(const ObjectState& os, INode* node, VUtils::VRayCore* vray) override;
  VUtils::VRenderInstance* newRenderInstance(INode* node, VUtils::VRayCore* vray, int renderID) override;
  void deleteRenderInstance(VUtils::VRenderInstance* ri) override;
  void renderBegin(TimeValue t, VUtils::VRayCore* vray) override;
  void frameEnd(VUtils::VRayCore* vray) override;

 private:
  Mesh emptyMesh;
};

}  // namespace lumivane
