#pragma once
// The scatter proxy interface of Verrandor.dlo, bound by name when the connector loads.
#include "proxy/scatter_proxy.h"

namespace lumivane {

struct ScatterProxyBinding {
  CalculateScatterProxyProc calculateScatterProxy = nullptr;
  FreeScatterProxyProc freeScatterProxy = nullptr;
  GetScatterProxyCountProc getScatterProxyCount = nullptr;
  GetScatterProxyProc getScatterProxy = nullptr;
  GetObjectMeshSampleProc getObjectMeshSample = nullptr;
  AddObjectMeshSampleProc addObjectMeshSample = nullptr;
  DeleteObjectMeshSampleProc deleteObjectMeshSample = nullptr;
};

// Written only by BindScatterProxyInterface (when the connector loads), read afterwards.
extern ScatterProxyBinding scatterProxy;

// Finds Verrandor.dlo among the host's loaded plug-in files by its name, in any letter case,
// and binds the seven functions; false when the file is not loaded or one is missing.
bool BindScatterProxyInterface();

}  // namespace lumivane
