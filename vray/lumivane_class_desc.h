#pragma once
#include "connector_class_desc.h"

namespace lumivane {

// The one class descriptor of the connector: the hidden object Lumivane, which the user
// cannot create.
class LumivaneClassDesc : public connector::ConnectorClassDesc {
 public:
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override { return _M("VerrandorVRay"); }
  Class_ID ClassID() override;
};

LumivaneClassDesc* GetLumivaneClassDesc();

}  // namespace lumivane
