#pragma once
// The state behind the scatter proxy interface: the records of one render computation, held
// until they are freed, and the table in which connectors share the geometry they built.
#include <memory>

#include "engine/instance_buffer.h"
#include "host/interval.h"
#include "proxy/scatter_proxy.h"

namespace verrandor {

struct ScatterProxyCache {
  int computed = 0;
  int count = 0;
  RecordArray<ScatterProxy> records;
  int32_t room = 0;  // the records' storage holds this many

  // Computes every instance of every rendered object at t, resolves their collisions and
  // packs the survivors into records; nothing while a result is held (computed is 1). With
  // something to render the frame counts as computed even when memory runs out: error 6 is
  // logged once and the frame holds no record (count 0, records null).
  void Calculate(TimeValue t);
  // Lets the held records go (when computed is 1): their storage becomes the spare render
  // records (instance_buffer.h) for the next frame.
  void Release();
};

ScatterProxyCache& TheScatterProxyCache();

// The geometry table: MAX_OBJECT_MESH_SAMPLES slots, every bbox empty and meshData null at
// first use.
ObjectMeshSample* GetObjectMeshSampleTable();
ObjectMeshSample* FindObjectMeshSample(void* object, int animSample);
void StoreObjectMeshSample(const ScatterProxy& record, void* meshData, const Box3& bbox,
                           float scale);
void* TakeObjectMeshSample(int index);
// Forgets every slot's geometry without freeing it (it belongs to the connectors).
void ForgetObjectMeshSamples();

}  // namespace verrandor
