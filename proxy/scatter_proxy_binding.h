#pragma once
// The seven exports of Verrandor.dlo's scatter proxy interface, bound by name by every
// connector (each connector holds its own binding).
#include "proxy/scatter_proxy.h"

struct ScatterProxyBinding {
  CalculateScatterProxyProc calculateScatterProxy = nullptr;
  FreeScatterProxyProc freeScatterProxy = nullptr;
  GetScatterProxyCountProc getScatterProxyCount = nullptr;
  GetScatterProxyProc getScatterProxy = nullptr;
  GetObjectMeshSampleProc getObjectMeshSample = nullptr;
  AddObjectMeshSampleProc addObjectMeshSample = nullptr;
  DeleteObjectMeshSampleProc deleteObjectMeshSample = nullptr;
};

// Finds Verrandor.dlo among the host's loaded plug-in files by its name, in any letter case
// (the first match ends the search), and binds the seven functions into `binding`: first
// calculateScatterProxy, freeScatterProxy, getScatterProxyCount and getScatterProxy, then the
// three mesh-sample functions. False when the file is not loaded or one function is missing.
bool BindScatterProxyExports(ScatterProxyBinding& binding);
