#pragma once
#include "connector_class_desc.h"
#include "proxy/scatter_proxy_binding.h"

namespace noctivane_connector {

// The one class descriptor of the connector: the hidden object Noctivane, which the user
// cannot create.
class NoctivaneClassDesc : public connector::ConnectorClassDesc {
 public:
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override;
  const MCHAR* InternalName() override;
  Class_ID ClassID() override;
};

// The instance is connector::TheClassDesc() (connector_entry.h).

// The seven functions of Verrandor.dlo, bound when the connector loads; nothing else reads
// them: they prove that the object plug-in is loaded and complete.
extern ScatterProxyBinding scatterProxy;

}  // namespace noctivane_connector
