/*
 * Supplies the fallback behaviour of scene objects: empty boxes, conversion to their own class
 * only, and a render mesh obtained by converting to a triangle object.
 */
#include "host/object.h"

#include "host/inode.h"
#include "host/mesh.h"
#include "host/triobj.h"

void BaseObject::GetWorldBoundBox(TimeValue, INode*, ViewExp*, Box3& box) { box.Init(); }
void BaseObject::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box) { box.Init(); }

Object* Object::ConvertToType(TimeValue, Class_ID obtype) { return obtype == ClassID() ? this : nullptr; }

void Object::GetDeformBBox(TimeValue, Box3& box, Matrix3*, BOOL) { box.Init(); }

void Object::GetLocalBoundBox(TimeValue t, INode*, ViewExp*, Box3& box) { GetDeformBBox(t, box); }

void Object::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box) {
  Matrix3 tm = inode ? inode->GetObjectTM(t) : Matrix3();
  GetDeformBBox(t, box, &tm);
}

Mesh* GeomObject::GetRenderMesh(TimeValue t, INode*, View&, BOOL& needDelete) {
  needDelete = FALSE;
  if (!CanConvertToType(triObjectClassID)) return nullptr;
  auto* tri = static_cast<TriObject*>(ConvertToType(t, triObjectClassID));
  if (!tri) return nullptr;
  // The mesh is copied because a temporary conversion result is deleted next. The caller owns the
  // copy, as needDelete says.
  auto* mesh = new Mesh(tri->GetMesh());
  if (tri != this) tri->DeleteThis();
  needDelete = TRUE;
  return mesh;
}
