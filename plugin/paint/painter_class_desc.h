#pragma once
// The class descriptor of the paint object, and its parameter block declaration.
#include "host/iparamb2.h"

namespace verrandor {

class VerrandorPainterClassDesc : public ClassDesc2 {
 public:
  int IsPublic() override { return 1; }
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override { return _M("VerrandorPainter"); }
  const MCHAR* InternalName() override { return _M("VerrandorPainter"); }
  const MCHAR* Category() override { return _M("Verrandor"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override;
  HINSTANCE HInstance() override;
};

// The one descriptor, made on first request together with the block declaration.
VerrandorPainterClassDesc* GetVerrandorPainterDesc();
ParamBlockDesc2* GetVerrandorPainterParamBlockDesc();

}  // namespace verrandor
