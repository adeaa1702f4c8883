#pragma once
// The class descriptor of the scatter object, and its parameter block declaration.
#include "host/iparamb2.h"

namespace verrandor {

class VerrandorClassDesc : public ClassDesc2 {
 public:
  int IsPublic() override { return 1; }
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override { return _M("Verrandor"); }
  const MCHAR* InternalName() override { return _M("Verrandor"); }
  const MCHAR* Category() override { return _M("Verrandor"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override;
  BOOL OkToCreate(Interface*) override { return TRUE; }
  HINSTANCE HInstance() override;
};

// The one descriptor, made on first request together with the block declaration.
VerrandorClassDesc* GetVerrandorClassDesc();
ParamBlockDesc2* GetVerrandorParamBlockDesc();

}  // namespace verrandor
