#pragma once
// The class descriptor of the utility "VerrandorTools".
#include "host/iparamb2.h"

namespace verrandor {

class VerrandorUtilClassDesc : public ClassDesc2 {
 public:
  int IsPublic() override { return 1; }
  // The one utility, whatever is asked.
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override { return _M("VerrandorTools"); }
  const MCHAR* InternalName() override { return _M("VerrandorTools"); }
  const MCHAR* Category() override { return _M(""); }
  SClass_ID SuperClassID() override { return UTILITY_CLASS_ID; }
  Class_ID ClassID() override;
  HINSTANCE HInstance() override;
};

VerrandorUtilClassDesc* GetVerrandorUtilDesc();

}  // namespace verrandor
