#pragma once
// The classes the host provides itself, registered in its class directory at start-up and
// again whenever the host is reset.
#include "host/class_desc.h"
#include "host/dll_dir.h"

ClassDesc* TriObjectClassDesc();
ClassDesc* SplineShapeClassDesc();
ClassDesc* PlaneClassDesc();
ClassDesc* BoxClassDesc();
ClassDesc* SphereClassDesc();
ClassDesc* ConeClassDesc();
ClassDesc* ObjMeshClassDesc();
ClassDesc* HostCameraClassDesc();
ClassDesc* StandardMtlClassDesc();
ClassDesc* MultiMtlClassDesc();
ClassDesc* CurveControlClassDesc();
ClassDesc* ScanlineRendererClassDesc();

void RegisterHostClasses(ClassDirectory& directory);

#include "host/iparamb2.h"

// The descriptor of a host class made with its default constructor.
template <class T>
class HostClassDesc : public ClassDesc2 {
 public:
  HostClassDesc(const MCHAR* name, SClass_ID superClassID, Class_ID classID)
      : name(name), superClassID(superClassID), classID(classID) {}
  void* Create(BOOL) override { return new T; }
  const MCHAR* ClassName() override { return name; }
  SClass_ID SuperClassID() override { return superClassID; }
  Class_ID ClassID() override { return classID; }
  const MCHAR* Category() override { return _M("Standard"); }

 private:
  const MCHAR* name;
  SClass_ID superClassID;
  Class_ID classID;
};

// The header of a host class's one parameter block: block 0, "parameters", reference 0,
// built for every object.
inline ParamBlockHeader HostBlockHeader(ClassDesc2* owner) {
  return ParamBlockHeader{0, _M("parameters"), owner, P_AUTO_CONSTRUCT | P_VERSION, 1, 0};
}
