#pragma once
#include "host/iparamb2.h"

namespace connector {

// What the class descriptors of the connectors' hidden objects share: a geometry class the
// user cannot create, in the category "Verrandor", named by string 3 of the module.
class ConnectorClassDesc : public ClassDesc2 {
 public:
  int IsPublic() override { return 0; }
  BOOL OkToCreate(Interface*) override { return FALSE; }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  const MCHAR* Category() override { return _M("Verrandor"); }
  const MCHAR* InternalName() override;
  HINSTANCE HInstance() override;
};

}  // namespace connector
