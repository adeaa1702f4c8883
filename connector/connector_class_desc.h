#pragma once
#include "host/iparamb2.h"

namespace lumivane {

// The one class descriptor of the connector: the hidden object Lumivane, which the user
// cannot create.
class LumivaneClassDesc : public ClassDesc2 {
 public:
  int IsPublic() override { return 0; }
  void* Create(BOOL loading = FALSE) override;
  BOOL OkToCreate(Interface*) override { return FALSE; }
  const MCHAR* ClassName() override { return _M("VerrandorVRay"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override;
  const MCHAR* Category() override { return _M("Verrandor"); }
  const MCHAR* InternalName() override;
  HINSTANCE HInstance() override;
};

LumivaneClassDesc* GetLumivaneClassDesc();

}  // namespace lumivane
