#pragma once
// The triangle-mesh object, the type every geometry converts to for meshes.
#include "host/mesh.h"
#include "host/object.h"

constexpr uint32_t TRIOBJ_CLASS_ID = 9;
inline constexpr Class_ID triObjectClassID(TRIOBJ_CLASS_ID, 0);

class TriObject : public GeomObject {
 public:
  Mesh mesh;
  Mesh& GetMesh() { return mesh; }

  Class_ID ClassID() override { return triObjectClassID; }
  void GetClassName(MSTR& name) override { name = _M("Editable Mesh"); }
  void InitNodeName(MSTR& name) override { name = _M("Mesh"); }

  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
  // The object's own mesh, not to be deleted.
  Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;

  ReferenceTarget* Clone(RemapDir& remap) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
};

// A new, empty triangle object.
TriObject* CreateNewTriObject();

// A mesh in a scene file: its vertices, faces and map channels as chunks of the current chunk.
// Loading checks every count against the data and every index against what it indexes; a
// fault fails the reader with a message and leaves the mesh empty.
void SaveMesh(ISave* isave, const Mesh& mesh);
IOResult LoadMesh(ILoad* iload, Mesh& mesh);
