// The render set: ComputeRenderInstances of a scatter object over a 1000 x 1000 plane of 20000
// faces, for 10^5, 10^6 and 10^7 candidates, on 1, 2, 4 and all workers, with 1, 50 and 200
// source objects, without and with a density map (a gradient across the plane, which keeps
// about half). Counters: instances and candidates per second (wall clock).
//
// Arguments: candidates, workers (0 for processorCount), sources, density map (0/1).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <tuple>

#include "bench_scene.h"
#include "engine/processor_count.h"
#include "engine/verrandor_params.h"
#include "host/host_maps.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/primitive_objects.h"
#include "host/texmap.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"

namespace {

using namespace verrandor;

// The scene every run shares: the surface, 200 box sources and the density map.
struct Scene {
  INode* surface = nullptr;
  INode* sources[kMaxSourceObjects] = {};
  Texmap* gradient = nullptr;

  Scene() {
    Interface* core = GetCOREInterface();
    core->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    RegisterHostMapClasses(core->GetDllDir().ClassDir());
    surface = bench_scene::MakePlaneNode(1000.0f, 100);
    for (INode*& source : sources) source = bench_scene::MakeBoxNode();
    ClassDesc* desc =
        core->GetDllDir().ClassDir().FindClass(TEXMAP_CLASS_ID, GRADIENT_MAP_CLASS_ID);
    gradient = static_cast<Texmap*>(desc->Create(FALSE));
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// One scatter object per configuration, kept across the benchmark's runs.
Verrandor* ScatterFor(int workers, int sources, bool densityMap) {
  static std::map<std::tuple<int, int, bool>, Verrandor*> objects;
  Verrandor*& object = objects[{workers, sources, densityMap}];
  if (object != nullptr) return object;
  Scene& scene = TheScene();
  object = new Verrandor(workers);
  GetCOREInterface()->CreateObjectNode(object);
  IParamBlock2* block = object->pblock;
  block->SetValue(kNodeMesh, 0, scene.surface);
  for (int e = 0; e < sources; ++e)
    block->SetValue(kScatterObjectsNodeList, 0, scene.sources[e], e);
  block->SetValue(kBaseScale, 0, 50.0f, 0);
  block->SetValue(kBaseScale, 0, 200.0f, 1);
  block->SetValue(kRandomRotate, 0, 180.0f, 2);
  block->SetValue(kUseDensityMap, 0, densityMap ? 1 : 0);
  if (densityMap) block->SetValue(kDensityMap, 0, scene.gradient);
  // The first computation makes the sources' sample tables; the runs only refresh them.
  block->SetValue(kCount, 0, 0);
  ComputeRenderInstances(*object, 0);
  return object;
}

void RenderInstances(benchmark::State& state) {
  const auto candidates = static_cast<int>(state.range(0));
  const int workers = state.range(1) > 0 ? static_cast<int>(state.range(1)) : processorCount;
  Verrandor* object = ScatterFor(workers, static_cast<int>(state.range(2)), state.range(3) != 0);
  object->pblock->SetValue(kCount, 0, candidates);

  int64_t instances = 0;
  for (auto _ : state) {
    instances += ComputeRenderInstances(*object, 0);
    // The caller owns the records.
    object->renderInstances.reset();
    object->renderInstanceCount = 0;
  }
  state.counters["instances/s"] =
      benchmark::Counter(static_cast<double>(instances), benchmark::Counter::kIsRate);
  state.counters["candidates/s"] =
      benchmark::Counter(static_cast<double>(candidates) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["workers"] = workers;
}

void Configurations(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> counts) {
  for (int64_t count : counts)
    for (int64_t workers : {1, 2, 4, 0})
      for (int64_t sources : {1, 50, 200})
        for (int64_t density : {0, 1}) b->Args({count, workers, sources, density});
}

BENCHMARK(RenderInstances)
    ->Apply([](benchmark::internal::Benchmark* b) {
      Configurations(b, {100000, 1000000});
    })
    ->ArgNames({"candidates", "workers", "sources", "density"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Ten million candidates: one run each.
BENCHMARK(RenderInstances)
    ->Apply([](benchmark::internal::Benchmark* b) { Configurations(b, {10000000}); })
    ->ArgNames({"candidates", "workers", "sources", "density"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
