/*
 * Provides the scene object that stands for a mesh file, together with the class descriptor the
 * host creates it through. The descriptor's Create makes an object, and the object's constructor
 * goes back to the same descriptor for its parameter blocks. The file name and scale ids declared
 * in the parameter block are the ones handed to the base class, so the two must stay in step. The
 * base class asks for the file's bounds through ReadFileBox.
 */
#include "vray/mesh_proxy_object.h"

#include <memory>

#include "host/file_proxy_object.h"
#include "host/iparamb2.h"
#include "vray/mesh_file.h"

namespace {

class MeshProxyObject : public FileProxyObject {
 public:
  MeshProxyObject();

  Class_ID ClassID() override { return VRAY_MESH_PROXY_CLASS_ID; }
  void GetClassName(MSTR& name) override { name = _M("VRayProxy"); }
  void InitNodeName(MSTR& name) override { name = _M("VRayProxy"); }

 private:
  FileProxyObject* NewObject() override { return new MeshProxyObject; }
  const MCHAR* FileKind() override { return _M("mesh file"); }
  // The box of the file's first frame.
  bool ReadFileBox(const MSTR& path, Box3& box, std::string& reason) override {
    // The deleter pairs with newDefaultMeshFile, so the early return on a failed load also gives
    // the file back.
    std::unique_ptr<VUtils::MeshFile, void (*)(VUtils::MeshFile*)> file(
        VUtils::newDefaultMeshFile(Utf8String(path).c_str()), VUtils::deleteDefaultMeshFile);
    if (!file) reason = "not a mesh file";
    if (!file || !file->load(&reason)) return false;
    // The frame is chosen before the voxels are counted and read, as the box is meant for the
    // first one.
    file->setCurrentFrame(0.0f);
    // Boxes are added to what the caller passed in. A file with no geometry voxels leaves box
    // unchanged and still counts as read.
    for (int i = 0; i < file->getNumVoxels(); ++i)
      if (file->getVoxelFlags(i) & VUtils::MVF_GEOMETRY_VOXEL) box += file->getVoxelBBox(i);
    return true;
  }
};

class MeshProxyClassDesc : public ClassDesc2 {
 public:
  void* Create(BOOL) override { return new MeshProxyObject; }
  const MCHAR* ClassName() override { return _M("VRayProxy"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return VRAY_MESH_PROXY_CLASS_ID; }
  const MCHAR* Category() override { return _M("VRay"); }
};

MeshProxyObject::MeshProxyObject() : FileProxyObject(kMeshProxyFileName, kMeshProxyScale) {
  static_cast<ClassDesc2*>(GetMeshProxyClassDesc())->MakeAutoParamBlocks(this);
}

}  // namespace

// Both statics are built on the first call, so the descriptor is ready whatever the order of
// static initialization. desc must come before block, whose header takes its address.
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
  // The lookup makes a second registration in the same directory do nothing.
  if (directory.FindClass(GEOMOBJECT_CLASS_ID, VRAY_MESH_PROXY_CLASS_ID) == nullptr)
    directory.AddClass(GetMeshProxyClassDesc());
}

void NoteVRayClassesAbsent(ClassDirectory& directory, const std::string& howToGet) {
  directory.AddAbsentClass(GetMeshProxyClassDesc(), howToGet);
}
