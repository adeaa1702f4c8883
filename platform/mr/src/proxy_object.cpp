#include "mr/proxy_object.h"

#include "host/file_resolution.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/object.h"
#include "host/units.h"
#include "mr/binary_proxy.h"

namespace {

constexpr const MCHAR* kClassName = _M("mrProxy");

class MentalRayProxyObject : public GeomObject {
 public:
  MentalRayProxyObject();

  Class_ID ClassID() override { return MENTALRAY_PROXY_CLASS_ID; }
  void GetClassName(MSTR& name) override { name = kClassName; }
  void InitNodeName(MSTR& name) override { name = kClassName; }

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
    auto* clone = new MentalRayProxyObject;
    clone->ReplaceReference(0, remap.CloneRef(pblock));
    BaseClone(this, clone, remap);
    return clone;
  }

  IParamBlock2* pblock = nullptr;

 private:
  // The box (metres) of the file the name resolves to; a file that cannot be read leaves an
  // error in the log, once for each name and file.
  const Box3& FileBox();

  bool boxRead = false;
  MSTR boxFileName, boxFilePath;
  Box3 fileBox;
};

class MentalRayProxyClassDesc : public ClassDesc2 {
 public:
  void* Create(BOOL) override { return new MentalRayProxyObject; }
  const MCHAR* ClassName() override { return kClassName; }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return MENTALRAY_PROXY_CLASS_ID; }
  const MCHAR* Category() override { return _M("mental ray"); }
};

MentalRayProxyObject::MentalRayProxyObject() {
  static_cast<ClassDesc2*>(GetMentalRayProxyClassDesc())->MakeAutoParamBlocks(this);
}

const Box3& MentalRayProxyObject::FileBox() {
  const MCHAR* stored = pblock ? pblock->GetStr(kMentalRayProxyFileName) : nullptr;
  const MSTR name = stored ? stored : "";
  IFileResolutionManager* files = IFileResolutionManager::GetInstance();
  MSTR path = files->GetFullFilePath(name.c_str(), kProxyMeshAsset);
  if (boxRead && name == boxFileName && path == boxFilePath) return fileBox;
  boxRead = true;
  boxFileName = name;
  boxFilePath = path;
  fileBox.Init();
  if (name.empty()) return fileBox;
  if (path.empty()) path = files->GetExistingPath(name.c_str());
  mr::BinaryProxyMesh mesh;
  std::string reason = "not found";
  if (path.empty() || !mr::ReadBinaryProxy(path, mesh, reason)) {
    GetCOREInterface()->Log()->LogEntry(SYSLOG_ERROR, FALSE, kClassName, _M("mrProxy: cannot read proxy file \"%s\": %s"),
                                        name.c_str(), reason.c_str());
    return fileBox;
  }
  for (const miVector& p : mesh.vertices) fileBox += Point3(p.x, p.y, p.z);
  return fileBox;
}

void MentalRayProxyObject::GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm, BOOL) {
  const double scale = (pblock ? pblock->GetFloat(kMentalRayProxyScale, t) : 1.0f) / GetMasterScale(UNITS_METERS);
  const Box3& file = FileBox();
  box = file.IsEmpty() ? Box3()
                       : Box3(file.pmin * static_cast<float>(scale), file.pmax * static_cast<float>(scale));
  if (tm) box = box * *tm;
}

}  // namespace

ClassDesc* GetMentalRayProxyClassDesc() {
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
  if (directory.FindClass(GEOMOBJECT_CLASS_ID, MENTALRAY_PROXY_CLASS_ID) == nullptr)
    directory.AddClass(GetMentalRayProxyClassDesc());
}

void NoteMentalRayClassesAbsent(ClassDirectory& directory, const std::string& howToGet) {
  directory.AddAbsentClass(GetMentalRayProxyClassDesc(), howToGet);
}
