#pragma once
// The scatter proxy interface of Verrandor.dlo, bound by name at the start of every
// geometry-shader call.
#include "proxy/scatter_proxy.h"

namespace noctivane {

struct ScatterProxyBinding {
  CalculateScatterProxyProc calculateScatterProxy = nullptr;
  FreeScatterProxyProc freeScatterProxy = nullptr;
  GetScatterProxyCountProc getScatterProxyCount = nullptr;
  GetScatterProxyProc getScatterProxy = nullptr;
  GetObjectMeshSampleProc getObjectMeshSample = nullptr;
  AddObjectMeshSampleProc addObjectMeshSample = nullptr;
  DeleteObjectMeshSampleProc deleteObjectMeshSample = nullptr;
};

extern ScatterProxyBinding scatterProxy;

// Finds Verrandor.dlo among the host's loaded plug-in files by its name, in any letter case
// (the first match ends the search), and binds the seven functions: first
// calculateScatterProxy, freeScatterProxy, getScatterProxyCount and getScatterProxy, then the
// three mesh-sample functions. False when the file is not loaded or one function is missing.
bool BindScatterProxy();

}  // namespace noctivane
