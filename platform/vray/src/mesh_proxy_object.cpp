#include "vray/mesh_proxy_object.h"

#include <memory>

#include "host/file_resolution.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/object.h"
#include "vray/mesh_file.h"

namespace {

class MeshProxyObject : public GeomObject {
 public:
  MeshProxyObject();

  Class_ID ClassID() override { return VRAY_MESH_PROXY_CLASS_ID; }
  void GetClassName(MSTR& name) override { name = _M("VRayProxy"); }
  void InitNodeName(MSTR& name) override { name = _M("VRayProxy"); }

  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override { return i == 0 ? pblock : nullptr; }
  void SetReference(int i, RefTargetHandle target) override {
    if (i == 0) pblock = dynamic_cast<IParamBlock2*>(target);
  }
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int i) override { return i == 0 ? pblock : nullptr; }
  IParamBlock2* GetParamBlockByID(BlockID id) override { return pblock && pblock->ID() == id ? pblock : nullptr; }

  int CanConvertToType(Class_ID) override { return 0; }
  Object* ConvertToType(TimeValue, Class_ID) override { return nullptr; }
  Mesh* GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) override {
    needDelete = FALSE;
    return nullptr;
  }
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;

  ReferenceTarget* Clone(RemapDir& remap) override {
    auto* clone = new MeshProxyObject;
    clone->ReplaceReference(0, remap.CloneRef(pblock));
    BaseClone(this, clone, remap);
    return clone;
  }

  IParamBlock2* pblock = nullptr;

 private:
  // The box of the first frame of the file the name resolves to; a file that cannot be read
  // leaves an error in the log, once for each name and file.
  const Box3& FileBox();

  bool boxRead = false;
  MSTR boxFileName, boxFilePath;  // the name and the file the box was read for
  Box3 fileBox;
};

class MeshProxyClassDesc : public ClassDesc2 {
 public:
  void* Create(BOOL) override { return new MeshProxyObject; }
  const MCHAR* ClassName() override { return _M("VRayProxy"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return VRAY_MESH_PROXY_CLASS_ID; }
  const MCHAR* Category() override { return _M("VRay"); }
};

MeshProxyObject::MeshProxyObject() { static_cast<ClassDesc2*>(GetMeshProxyClassDesc())->MakeAutoParamBlocks(this); }

const Box3& MeshProxyObject::FileBox() {
  const MCHAR* stored = pblock ? pblock->GetStr(kMeshProxyFileName) : nullptr;
  const MSTR name = stored ? stored : "";
  IFileResolutionManager* files = IFileResolutionManager::GetInstance();
  MSTR path = files->GetFullFilePath(name.c_str(), kProxyMeshAsset);
  if (boxRead && name == boxFileName && path == boxFilePath) return fileBox;
  boxRead = true;
  boxFileName = name;
  boxFilePath = path;
  fileBox.Init();
  if (name.empty()) return fileBox;  // no file named yet
  // A name that resolves to no regular file may still name something (a folder, a FIFO): the
  // reader then says what it is.
  if (path.empty()) path = files->GetExistingPath(name.c_str());
  std::string reason = "not found";
  std::unique_ptr<VUtils::MeshFile, void (*)(VUtils::MeshFile*)> file(
      path.empty() ? nullptr : VUtils::newDefaultMeshFile(path.c_str()), VUtils::deleteDefaultMeshFile);
  if (!path.empty() && !file) reason = "not a mesh file";
  if (!file || !file->load(&reason)) {
    // What names a file it cannot read has no mesh to scatter or render: an error, as for an
    // image that cannot be read.
    GetCOREInterface()->Log()->LogEntry(SYSLOG_ERROR, FALSE, _M("VRayProxy"),
                                        _M("VRayProxy: cannot read mesh file \"%s\": %s"), name.c_str(), reason.c_str());
    return fileBox;
  }
  file->setCurrentFrame(0.0f);
  for (int i = 0; i < file->getNumVoxels(); ++i)
    if (file->getVoxelFlags(i) & VUtils::MVF_GEOMETRY_VOXEL) fileBox += file->getVoxelBBox(i);
  return fileBox;
}

void MeshProxyObject::GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm, BOOL) {
  const float scale = pblock ? pblock->GetFloat(kMeshProxyScale, t) : 1.0f;
  box = FileBox().IsEmpty() ? Box3() : Box3(FileBox().pmin * scale, FileBox().pmax * scale);
  if (tm) box = box * *tm;
}

}  // namespace

ClassDesc* GetMeshProxyClassDesc() {
  static MeshProxyClassDesc desc;
  static ParamBlockDesc2 block(ParamBlockHeader{0, _M("parameters"), &desc, P_AUTO_CONSTRUCT | P_VERSION, 1, 0}, {},
                               {{.id = kMeshProxyFileName, .internalName = _M("fileName"), .type = TYPE_STRING},
                                {.id = kMeshProxyScale,
                                 .internalName = _M("scale"),
                                 .type = TYPE_FLOAT,
                                 .defaultValue = 1.0f}});
  return &desc;
}

void RegisterVRayClasses(ClassDirectory& directory) {
  if (directory.FindClass(GEOMOBJECT_CLASS_ID, VRAY_MESH_PROXY_CLASS_ID) == nullptr)
    directory.AddClass(GetMeshProxyClassDesc());
}

void NoteVRayClassesAbsent(ClassDirectory& directory, const std::string& howToGet) {
  directory.AddAbsentClass(GetMeshProxyClassDesc(), howToGet);
}
