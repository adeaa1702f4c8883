#pragma once
// A class descriptor that only owns parameter block declarations in tests.
#include "host/iparamb2.h"

class OwnerClassDesc : public ClassDesc2 {
 public:
  void* Create(BOOL) override { return nullptr; }
  const MCHAR* ClassName() override { return _M("Owner"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(1, 2); }
};
