#pragma once
// What the connectors' hidden geometry objects share. The object plug-in puts one into each
// render node of a render; the host's own renderers see an empty mesh. The object has no
// parameters, no references and saves nothing; in the viewports it is an icon of two crossed
// upward arrows. A connector's object adds its class id, its node name, its validity and its
// renderer's part.
#include "host/mesh.h"
#include "host/object.h"

class CreateMouseCallBack;

namespace connector {

class ConnectorObject : public GeomObject {
 public:
  void DeleteThis() override { delete this; }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  // String 3 and string 4 ("Base Param") of the module.
  void GetClassName(MSTR& name) override;
  MSTR SubAnimName(int i) override;
  void BeginEditParams(IObjParam*, ULONG, Animatable*) override {}
  void EndEditParams(IObjParam*, ULONG, Animatable*) override {}

  // Both boxes are the world-space cube of half-size 1.1 around the node's pivot; the
  // deformation box is that cube around the origin.
  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
  // One click places the object at the snapped point.
  CreateMouseCallBack* GetCreateMouseCallBack() override;
  // The icon (connector_icon.cpp); the sub-object hit test finds nothing.
  int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt,
              ModContext* mc) override;
  ObjectState Eval(TimeValue) override { return ObjectState(this); }
  int CanConvertToType(Class_ID) override { return 0; }
  Object* ConvertToType(TimeValue, Class_ID) override { return nullptr; }
  // An empty mesh that the caller must not delete.
  Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;

 private:
  Mesh emptyMesh;
};

}  // namespace connector
