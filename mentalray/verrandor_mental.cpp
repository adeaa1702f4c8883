// The geometry shader VerrandorMental: one mental ray instance per scatter record of the
// render node's source node, each with the record's transform, its shared source geometry and
// its seed and colour in the instance record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "host/box3.h"
#include "host/interface.h"
#include "host/inode.h"
#include "host/interval.h"
#include "noctivane.h"
#include "profile/host_profile.h"
#include "scatter_proxy_binding.h"
#include "translate_source_object.h"

#define NOCTIVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace noctivane {
namespace {

// The handle a render node's name gives (the node is named with it): the number the name starts
// with, read as the host's run-time reads numbers from its strings; a name that does not start
// with a number gives 0.
int32_t ParseNodeName(const MCHAR* name) { return name != nullptr ? host_profile::ParseInt(name) : 0; }

// The sources whose translation gave nothing in this call, so that each is tried once: the
// table keeps no empty slot, and all records of a source belong to one render node's call.
struct FailedSources {
  std::vector<std::pair<void*, int32_t>> keys;  // (object, animSample)
  bool Contains(const ScatterProxy& record) const {
    return std::find(keys.begin(), keys.end(), std::make_pair(record.object, record.animSample)) != keys.end();
  }
};

// The source geometry of a record, shared through the mesh-sample table: translated once per
// source object and animation sample; 0 when it cannot be translated.
miTag SourceTag(ScatterProxy& record, miState* state, Box3& emptyBox, FailedSources& failed) {
  if (ObjectMeshSample* slot = scatterProxy.getObjectMeshSample(record.object, record.animSample))
    return static_cast<miTag>(reinterpret_cast<uintptr_t>(slot->meshData));
  if (failed.Contains(record)) return miNULLTAG;
  const miTag tag = TranslateSourceObject(record, state);
  scatterProxy.addObjectMeshSample(&record, reinterpret_cast<void*>(static_cast<uintptr_t>(tag)), &emptyBox, 1.0f);
  if (tag == miNULLTAG) failed.keys.emplace_back(record.object, record.animSample);
  return tag;
}

void CopyTransform(const Matrix3& tm, miMatrix matrix) {
  mi_matrix_ident(matrix);
  for (int row = 0; row < 4; ++row) {
    const Point3 p = tm.GetRow(row);
    matrix[row * 4 + 0] = p.x;
    matrix[row * 4 + 1] = p.y;
    matrix[row * 4 + 2] = p.z;
  }
}

}  // namespace
}  // namespace noctivane

using namespace noctivane;

NOCTIVANE_EXPORT int VerrandorMental_version() { return 1; }

NOCTIVANE_EXPORT miBoolean VerrandorMental(miTag* result, miState* state, VerrandorMentalParams* params) {
  if (!BindScatterProxy()) return miFALSE;
  INode* renderNode = GetCOREInterface()->GetINodeByHandle(static_cast<ULONG>(params->nodeId));
  if (renderNode == nullptr) return miFALSE;
  const int32_t sourceHandle = ParseNodeName(renderNode->GetName());
  const int frame = state != nullptr && state->camera != nullptr ? state->camera->frame : 0;
  const int t = GetTicksPerFrame() * frame;

  scatterProxy.calculateScatterProxy(t);
  const int count = scatterProxy.getScatterProxyCount();
  ScatterProxy* records = scatterProxy.getScatterProxy();
  if (records == nullptr) return miTRUE;
  Box3 emptyBox;
  FailedSources failed;

  for (int i = 0; i < count; ++i) {
    ScatterProxy& record = records[i];
    if (record.node == nullptr || static_cast<int32_t>(record.node->GetHandle()) != sourceHandle) continue;
    const miTag source = SourceTag(record, state, emptyBox, failed);
    if (source == miNULLTAG) continue;  // nothing to instance for this source

    miMatrix matrix;
    CopyTransform(record.tm, matrix);
    miMatrix inverse;
    if (!mi_matrix_invert(inverse, matrix)) continue;  // a degenerate transform places nothing

    char name[32];
    std::snprintf(name, sizeof name, "Intance %d", i);
    miInstance* instance = mi_api_instance_begin(mi_mem_int_strdup(name));
    if (instance == nullptr) return miFALSE;
    std::memcpy(instance->tm, matrix, sizeof matrix);
    std::memcpy(instance->inv_tm, inverse, sizeof inverse);
    const InstanceColourData colourData = MakeInstanceColourData(record.seed, record.instanceColor);
    std::memcpy(reinterpret_cast<unsigned char*>(instance) + kInstanceColourDataOffset, &colourData,
                sizeof colourData);
    const miTag instanceTag = mi_api_instance_end(nullptr, source, miNULLTAG);
    if (instanceTag == miNULLTAG) return miFALSE;
    if (!mi_geoshader_add_result(result, instanceTag)) return miFALSE;
  }
  return miTRUE;
}
