// EvalColorExp, which runs once per shading sample of every hit on a map that varies colour
// per instance: a hit on a scattered instance (the owner walk, nine draws, the blend) and a
// hit outside V-Ray's shade context.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "eval_color_exp.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/mesh_primitives.h"
#include "host/triobj.h"
#include "lumivane.h"
#include "lumivane_class_desc.h"
#include "lumivane_instance.h"
#include "lumivane_strings.h"
#include "scatter_proxy_binding.h"
#include "vray/embree_ray_server.h"
#include "vray/ray_context.h"
#include "vray/vray_core.h"

namespace {

using namespace lumivane;

// The callbacks below capture nothing and reach both vectors by name. They hand out raw pointers
// into records, so it is filled before the frame begins and not resized until the frame has ended.
std::vector<ScatterProxy> records;
std::vector<ObjectMeshSample> table;

// Calculating and freeing are empty because the benchmark fills the records itself and keeps them
// for the whole run.
void BindRecords() {
  scatterProxy.calculateScatterProxy = [](int) {};
  scatterProxy.getScatterProxyCount = [] { return static_cast<int>(records.size()); };
  scatterProxy.getScatterProxy = []() -> ScatterProxy* { return records.data(); };
  scatterProxy.freeScatterProxy = [] {};
  scatterProxy.getObjectMeshSample = [](void* object, int sample) -> ObjectMeshSample* {
    // The key is the object together with the animation sample. The returned address holds only
    // until the next push_back, which may move the table.
    for (ObjectMeshSample& slot : table)
      if (slot.object == object && slot.animSample == sample) return &slot;
    return nullptr;
  };
  scatterProxy.addObjectMeshSample = [](ScatterProxy* r, void* mesh, Box3* box, float scale) {
    table.push_back(ObjectMeshSample{r->object, r->node, *box, scale, r->animSample, mesh});
  };
  scatterProxy.deleteObjectMeshSample = [](int) -> void* { return nullptr; };
}

ColorExpParams FiveColors() {
  ColorExpParams params{};
  for (int i = 0; i < 5; ++i) {
    // Red climbs from 0 to 0.8 while blue falls from 1 to 0.2, so no two colours or weights are
    // equal: i = 2 gives (0.4, 0.5, 0.6) with amount 3.
    params.colors[i] = Color(0.2f * i, 0.5f, 1.0f - 0.2f * i);
    params.amounts[i] = 1.0f + i;
  }
  params.mixContrast = 2.0f;
  params.seed = 12345;
  params.useObjectColor = params.mixWithRnd = 1;
  params.mixValue = 0.5f;
  return params;
}

// One hundred boxes in a row; the ray hits the 51st.
void BM_EvalColorExpOnAScatteredHit(benchmark::State& bench) {
  BindRecords();
  GetCOREInterface()->ResetScene();
  SetModuleHandle(reinterpret_cast<HINSTANCE>(&records));
  TriObject* tri = CreateNewTriObject();
  BuildBoxMesh(tri->GetMesh(), 2, 2, 2);
  INode* source = GetCOREInterface()->CreateObjectNode(tri);
  // Static because the records, which outlive this function, keep its address.
  static ScatterAnimSettings anim;
  records.assign(100, ScatterProxy{});
  for (int i = 0; i < 100; ++i) {
    // Instances stand 4 apart, so index 50 is at x = 200, where the ray below starts.
    records[i].tm = TransMatrix(Point3(4.0f * i, 0, 0));
    records[i].node = source;
    records[i].object = tri;
    records[i].seed = i;
    records[i].instanceColor[0] = records[i].instanceColor[1] = records[i].instanceColor[2] = 0.36f;
    records[i].anim = &anim;
  }
  auto* object = static_cast<Lumivane*>(static_cast<Object*>(GetLumivaneClassDesc()->Create(FALSE)));
  INode* renderNode = GetCOREInterface()->CreateObjectNode(object);
  // The source node's handle, written as decimal text, is what ties this render node to its
  // source.
  renderNode->SetName(std::to_string(source->GetHandle()).c_str());
  VUtils::EmbreeRayServer rayServer;
  VUtils::FrameData frameData;
  VUtils::VRayCore core(&rayServer, &frameData);
  auto* instance = static_cast<LumivaneInstance*>(object->newRenderInstance(renderNode, &core, 0));
  instance->frameBegin(0, &core);
  instance->compileGeometry(&core);
  std::string error;
  // The geometry has to be compiled before the commit, and committed before a ray is traced.
  // SkipWithError does not return: the timed loop then makes no iterations and the teardown still
  // runs.
  if (!rayServer.commit(error)) bench.SkipWithError(error.c_str());
  VUtils::RSRay ray;
  ray.p = VUtils::DVector(200, 0, 10);
  ray.dir = VUtils::Vector(0, 0, -1);
  VUtils::IntersectionData isData;
  if (!rayServer.findIntersection(ray, isData)) bench.SkipWithError("the ray hits nothing");
  VUtils::VRayContext rc(&core, 0, 0);
  // The hit is found and stored once, outside the loop, so the timing covers the colour evaluation
  // and not the ray search.
  rc.setHit(ray, isData);
  const ColorExpParams params = FiveColors();
  for (auto _ : bench) {
    AColor result;
    benchmark::DoNotOptimize(EvalColorExp(&result, &rc, &params));
  }
  rayServer.endFrame();
  instance->frameEnd(&core);
  object->deleteRenderInstance(instance);
  // Entries are keyed by object address, so one left behind could match a new object at the same
  // address in a later run.
  table.clear();
}
BENCHMARK(BM_EvalColorExpOnAScatteredHit);

void BM_EvalColorExpOutsideVRay(benchmark::State& bench) {
  // A plain shade context needs no records, scene or ray server, so nothing is set up here.
  ShadeContext scanline;
  const ColorExpParams params = FiveColors();
  for (auto _ : bench) {
    AColor result;
    benchmark::DoNotOptimize(EvalColorExp(&result, &scanline, &params));
  }
}
BENCHMARK(BM_EvalColorExpOutsideVRay);

}  // namespace
