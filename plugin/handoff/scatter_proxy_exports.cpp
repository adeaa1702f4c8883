// The scatter proxy interface: the plain functions through which the renderer connectors get
// every instance to render. No exception leaves them.
#include "handoff/scatter_proxy_cache.h"
#include "plugin/plugin_log.h"
#include "proxy/scatter_proxy.h"

using namespace verrandor;

DLLEXPORT void calculateScatterProxy(int t) {
  try {
    TheScatterProxyCache().Calculate(t);
  } catch (...) {
    LogError(kErrorOutOfMemory);
  }
}

DLLEXPORT int getScatterProxyCount() { return TheScatterProxyCache().count; }

DLLEXPORT ScatterProxy* getScatterProxy() { return TheScatterProxyCache().records.get(); }

DLLEXPORT void freeScatterProxy() { TheScatterProxyCache().Release(); }

DLLEXPORT ObjectMeshSample* getObjectMeshSample(void* object, int animSample) {
  return FindObjectMeshSample(object, animSample);
}

DLLEXPORT void addObjectMeshSample(ScatterProxy* record, void* meshData, Box3* bbox, float scale) {
  if (record == nullptr || bbox == nullptr) return;
  StoreObjectMeshSample(*record, meshData, *bbox, scale);
}

DLLEXPORT void* deleteObjectMeshSample(int index) { return TakeObjectMeshSample(index); }
