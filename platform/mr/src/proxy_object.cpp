/*
 * Defines the scene object for proxy files and the descriptor through which the host creates it.
 * The object leans on FileProxyObject and supplies the unit scale and the bounding box, which it
 * gets by reading the mesh file. Its file name and scale live in a parameter block that the
 * constructor has built from the shared descriptor. Registration hands that same descriptor to the
 * class directory, either as available or as absent.
 */
#include "mr/proxy_object.h"

#include "host/file_proxy_object.h"
#include "host/iparamb2.h"
#include "host/mstr.h"
#include "host/units.h"
#include "mr/binary_proxy.h"

namespace {

constexpr const MCHAR* kClassName = _M("mrProxy");

class MentalRayProxyObject : public FileProxyObject {
 public:
  MentalRayProxyObject();

  Class_ID ClassID() override { return MENTALRAY_PROXY_CLASS_ID; }
  void GetClassName(MSTR& name) override { name = kClassName; }
  void InitNodeName(MSTR& name) override { name = kClassName; }

 private:
  FileProxyObject* NewObject() override { return new MentalRayProxyObject; }
  const MCHAR* FileKind() override { return _M("proxy file"); }
  // The file holds metres.
  double FileUnitsPerSceneUnit() override { return GetMasterScale(UNITS_METERS); }
  // Reads the whole mesh to get its box, in the file's metres. Points are added to the box as
  // passed in, so a mesh without vertices leaves it unchanged and still returns true; a failed
  // read returns false before the box is touched.
  bool ReadFileBox(const MSTR& path, Box3& box, std::string& reason) override {
    mr::BinaryProxyMesh mesh;
    if (!mr::ReadBinaryProxy(Utf8String(path), mesh, reason)) return false;
    for (const miVector& p : mesh.vertices) box += Point3(p.x, p.y, p.z);
    return true;
  }
};

class MentalRayProxyClassDesc : public ClassDesc2 {
 public:
  void* Create(BOOL) override { return new MentalRayProxyObject; }
  const MCHAR* ClassName() override { return kClassName; }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return MENTALRAY_PROXY_CLASS_ID; }
  const MCHAR* Category() override { return _M("mental ray"); }
};

MentalRayProxyObject::MentalRayProxyObject() : FileProxyObject(kMentalRayProxyFileName, kMentalRayProxyScale) {
  static_cast<ClassDesc2*>(GetMentalRayProxyClassDesc())->MakeAutoParamBlocks(this);
}

}  // namespace

ClassDesc* GetMentalRayProxyClassDesc() {
  // Both statics are built on the first call, desc first because the block takes its address.
  static MentalRayProxyClassDesc desc;
  static ParamBlockDesc2 block(ParamBlockHeader{0, _M("parameters"), &desc, P_AUTO_CONSTRUCT | P_VERSION, 1, 0}, {},
                               {{.id = kMentalRayProxyFileName, .internalName = _M("fileName"), .type = TYPE_STRING},
                                {.id = kMentalRayProxyScale,
                                 .internalName = _M("scale"),
                                 .type = TYPE_FLOAT,
                                 .defaultValue = 1.0f}});
  return &desc;
}

void RegisterMentalRayClasses(ClassDirectory& directory) {
  // The lookup makes a repeated call harmless: a class already in the directory is not added
  // twice.
  if (directory.FindClass(GEOMOBJECT_CLASS_ID, MENTALRAY_PROXY_CLASS_ID) == nullptr)
    directory.AddClass(GetMentalRayProxyClassDesc());
}

void NoteMentalRayClassesAbsent(ClassDirectory& directory, const std::string& howToGet) {
  directory.AddAbsentClass(GetMentalRayProxyClassDesc(), howToGet);
}
