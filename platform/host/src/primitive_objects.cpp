// The host's primitive objects and the OBJ mesh object.
#include "host/primitive_objects.h"

#include "host/mesh_primitives.h"
#include "host/triobj.h"
#include "host_classes.h"
#include "param_block_object.h"

namespace {

// A parametric object with its mesh cached until a parameter changes or the time leaves the
// interval the mesh was built for.
class PrimitiveObject : public ParamBlockObject<GeomObject> {
 public:
  // The cast requires a ClassDesc2. The parameter block is made from the descriptor, so the
  // descriptor functions at the end build the block's description before they return.
  explicit PrimitiveObject(ClassDesc* desc) { static_cast<ClassDesc2*>(desc)->MakeAutoParamBlocks(this); }

  Interval ObjectValidity(TimeValue t) override { return ParamValidity(t); }
  int CanConvertToType(Class_ID obtype) override { return obtype == triObjectClassID || obtype == ClassID(); }
  // For its own class the object returns itself, not a copy, so a caller may delete the result
  // only when it differs from this object. For a triangle object it returns a new one whose mesh
  // is assigned from the cache, which stays with this object.
  Object* ConvertToType(TimeValue t, Class_ID obtype) override {
    if (obtype == ClassID()) return this;
    if (obtype != triObjectClassID) return nullptr;
    TriObject* tri = CreateNewTriObject();
    tri->mesh = MeshAt(t);
    return tri;
  }
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL = FALSE) override {
    box = MeshAt(t).getBoundingBox(tm);
  }
  // A change only marks the cache as stale. The mesh is rebuilt at the next request, so several
  // changes in a row cost one rebuild.
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage message) override {
    if (message == REFMSG_CHANGE) cacheValid = false;
    return REF_SUCCEED;
  }

 protected:
  // MeshAt passes the cache itself, which may still hold the previous mesh, so an override must
  // replace the whole content. It should read its parameters at t, because the cached interval is
  // taken for that time.
  virtual void BuildMesh(TimeValue t, Mesh& mesh) = 0;

 private:
  // Gives the mesh for t, rebuilding it only when needed. If the mesh was built for an interval of
  // 0 to 480, a request at 320 reuses it and one at 640 rebuilds it. The reference points at the
  // cache, so a later rebuild changes what the caller sees.
  const Mesh& MeshAt(TimeValue t) {
    if (!cacheValid || !cacheInterval.InInterval(t)) {
      BuildMesh(t, cache);
      cacheInterval = ObjectValidity(t);
      cacheValid = true;
    }
    return cache;
  }

  Mesh cache;
  // Has a meaning only while cacheValid is true.
  Interval cacheInterval;
  bool cacheValid = false;
};

// The constructor fetches its descriptor through PlaneClassDesc, so the first plane made also sets
// up the class and its parameters. The other primitives follow the same pattern.
class PlaneObject : public PrimitiveObject {
 public:
  PlaneObject() : PrimitiveObject(PlaneClassDesc()) {}
  Class_ID ClassID() override { return kPlaneObjectClassID; }
  void GetClassName(MSTR& name) override { name = _M("Plane"); }
  void InitNodeName(MSTR& name) override { name = _M("Plane"); }
  // The copy starts without a valid cache and builds its own mesh when first asked.
  ReferenceTarget* Clone(RemapDir& remap) override { return CloneWithBlock(new PlaneObject, remap); }

 protected:
  void BuildMesh(TimeValue t, Mesh& mesh) override {
    BuildPlaneMesh(mesh, Float(kPlaneLength, t), Float(kPlaneWidth, t), Int(kPlaneLengthSegments, t),
                   Int(kPlaneWidthSegments, t));
  }
};

class BoxObject : public PrimitiveObject {
 public:
  BoxObject() : PrimitiveObject(BoxClassDesc()) {}
  Class_ID ClassID() override { return kBoxObjectClassID; }
  void GetClassName(MSTR& name) override { name = _M("Box"); }
  void InitNodeName(MSTR& name) override { name = _M("Box"); }
  ReferenceTarget* Clone(RemapDir& remap) override { return CloneWithBlock(new BoxObject, remap); }

 protected:
  // Every dimension is read at the same t, so the mesh matches the validity interval stored with
  // it.
  void BuildMesh(TimeValue t, Mesh& mesh) override {
    BuildBoxMesh(mesh, Float(kBoxLength, t), Float(kBoxWidth, t), Float(kBoxHeight, t));
  }
};

class SphereObject : public PrimitiveObject {
 public:
  SphereObject() : PrimitiveObject(SphereClassDesc()) {}
  Class_ID ClassID() override { return kSphereObjectClassID; }
  void GetClassName(MSTR& name) override { name = _M("Sphere"); }
  void InitNodeName(MSTR& name) override { name = _M("Sphere"); }
  ReferenceTarget* Clone(RemapDir& remap) override { return CloneWithBlock(new SphereObject, remap); }

 protected:
  // The segment count is animatable like the radius, so the topology can change over time too.
  void BuildMesh(TimeValue t, Mesh& mesh) override {
    BuildSphereMesh(mesh, Float(kSphereRadius, t), Int(kSphereSegments, t));
  }
};

class ConeObject : public PrimitiveObject {
 public:
  ConeObject() : PrimitiveObject(ConeClassDesc()) {}
  Class_ID ClassID() override { return kConeObjectClassID; }
  void GetClassName(MSTR& name) override { name = _M("Cone"); }
  void InitNodeName(MSTR& name) override { name = _M("Cone"); }
  ReferenceTarget* Clone(RemapDir& remap) override { return CloneWithBlock(new ConeObject, remap); }

 protected:
  void BuildMesh(TimeValue t, Mesh& mesh) override {
    BuildConeMesh(mesh, Float(kConeRadius1, t), Float(kConeRadius2, t), Float(kConeHeight, t), Int(kConeSides, t),
                  Int(kConeHeightSegments, t));
  }
};

// Takes its mesh from a file instead of dimensions. The cache matters most here: the file is read
// again only after a change message or when the time leaves the cached interval.
class ObjMeshObject : public PrimitiveObject {
 public:
  ObjMeshObject() : PrimitiveObject(ObjMeshClassDesc()) {}
  Class_ID ClassID() override { return kObjMeshObjectClassID; }
  void GetClassName(MSTR& name) override { name = _M("OBJ Mesh"); }
  // Nodes get a shorter name than the class name.
  void InitNodeName(MSTR& name) override { name = _M("Mesh"); }
  ReferenceTarget* Clone(RemapDir& remap) override { return CloneWithBlock(new ObjMeshObject, remap); }

 protected:
  void BuildMesh(TimeValue t, Mesh& mesh) override {
    // Without a parameter block the path counts as empty. The mesh is then cleared, since the
    // cache could still hold the triangles of an earlier file.
    const MSTR path = pblock ? pblock->GetStr(kObjMeshFileName, t) : _M("");
    if (path.empty())
      mesh.Clear();
    else
      ImportObjFile(Utf8String(path), mesh);  // logs its own error and leaves the mesh empty
  }
};

// Describes an animatable length in world units. The range starts at 0, so it admits no negative
// dimension.
ParamDef FloatParam(ParamID id, const MCHAR* name, float byDefault) {
  ParamDef def;
  def.id = id;
  def.internalName = name;
  def.type = TYPE_WORLD;
  def.flags = P_ANIMATABLE;
  def.defaultValue = byDefault;
  def.range = ParamRange(0.0f, 1e9f);
  return def;
}

// Describes an animatable count with its own limits, which keep a cone at 3 sides or more and a
// plane at 1 segment or more.
ParamDef IntParam(ParamID id, const MCHAR* name, int byDefault, int low, int high) {
  ParamDef def;
  def.id = id;
  def.internalName = name;
  def.type = TYPE_INT;
  def.flags = P_ANIMATABLE;
  def.defaultValue = byDefault;
  def.range = ParamRange(low, high);
  return def;
}

}  // namespace

// Both statics are built on the first call and live until the program ends. The block's header
// takes the address of desc, so desc must come first. Nothing reads block by name, but its
// construction describes the class's parameters, so it has to stay.
ClassDesc* PlaneClassDesc() {
  static HostClassDesc<PlaneObject> desc(_M("Plane"), GEOMOBJECT_CLASS_ID, kPlaneObjectClassID);
  static ParamBlockDesc2 block(HostBlockHeader(&desc), {},
                               {FloatParam(kPlaneLength, _M("length"), 100.0f), FloatParam(kPlaneWidth, _M("width"), 100.0f),
                                IntParam(kPlaneLengthSegments, _M("lengthSegments"), 4, 1, 1000),
                                IntParam(kPlaneWidthSegments, _M("widthSegments"), 4, 1, 1000)});
  return &desc;
}

ClassDesc* BoxClassDesc() {
  static HostClassDesc<BoxObject> desc(_M("Box"), GEOMOBJECT_CLASS_ID, kBoxObjectClassID);
  static ParamBlockDesc2 block(HostBlockHeader(&desc), {},
                               {FloatParam(kBoxLength, _M("length"), 10.0f), FloatParam(kBoxWidth, _M("width"), 10.0f),
                                FloatParam(kBoxHeight, _M("height"), 10.0f)});
  return &desc;
}

ClassDesc* SphereClassDesc() {
  static HostClassDesc<SphereObject> desc(_M("Sphere"), GEOMOBJECT_CLASS_ID, kSphereObjectClassID);
  static ParamBlockDesc2 block(HostBlockHeader(&desc), {},
                               {FloatParam(kSphereRadius, _M("radius"), 10.0f),
                                IntParam(kSphereSegments, _M("segments"), 32, 4, 200)});
  return &desc;
}

// With radius2 at 0 by default, a new cone ends in a point; a larger value cuts it off flat.
ClassDesc* ConeClassDesc() {
  static HostClassDesc<ConeObject> desc(_M("Cone"), GEOMOBJECT_CLASS_ID, kConeObjectClassID);
  static ParamBlockDesc2 block(HostBlockHeader(&desc), {},
                               {FloatParam(kConeRadius1, _M("radius1"), 10.0f), FloatParam(kConeRadius2, _M("radius2"), 0.0f),
                                FloatParam(kConeHeight, _M("height"), 20.0f), IntParam(kConeSides, _M("sides"), 24, 3, 200),
                                IntParam(kConeHeightSegments, _M("heightSegments"), 1, 1, 200)});
  return &desc;
}

ClassDesc* ObjMeshClassDesc() {
  static HostClassDesc<ObjMeshObject> desc(_M("OBJ Mesh"), GEOMOBJECT_CLASS_ID, kObjMeshObjectClassID);
  // The file name is built in place because the helpers above make only numeric parameters. It
  // gets no animatable flag and no range.
  static ParamBlockDesc2 block(HostBlockHeader(&desc), {}, {[] {
                                 ParamDef fileName;
                                 fileName.id = kObjMeshFileName;
                                 fileName.internalName = _M("fileName");
                                 fileName.type = TYPE_STRING;
                                 return fileName;
                               }()});
  return &desc;
}
