// The fixed cost of one computation on the peer comparison's scene (a 100 x 100 plane of
// 200 x 200 segments, 80,000 triangles, one 0.1 box as the source).
// - SetupUnchanged: building and releasing the distribution context, no candidate evaluated,
//   again and again on the same surface;
// - SetupMoved: the same, with the surface's node moved before each build (to where it already
//   is: the host still tells of the change), so that everything derived from the surface is
//   made anew, as in the first computation of a process;
// - PreviewRedraw: what a viewport change costs a scatter object whose preview is due: its
//   validity, then its preview set of Preview_Count 10^4 instances.
//
// Arguments: workers (the scatter object's), settings (0 border off, 1 default settings: the
// surface border field on).
#include <benchmark/benchmark.h>

#include <map>
#include <utility>

#include "bench_scene.h"
#include "engine/distribution_context.h"
#include "engine/verrandor_params.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"

namespace {

using namespace verrandor;

class SetupScene {
 public:
  SetupScene() {
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    surface = bench_scene::MakePlaneNode(100.0f, 200);
    source = bench_scene::MakeBoxNode(0.1f);
  }

  // The scatter object for the worker count and settings, made at first use.
  Verrandor& ScatterFor(int workers, int settings) {
    Verrandor*& object = objects[{workers, settings}];
    if (object != nullptr) return *object;
    object = new Verrandor(workers);
    GetCOREInterface()->CreateObjectNode(object);
    IParamBlock2* block = object->pblock;
    block->SetValue(kNodeMesh, 0, surface);
    block->SetValue(kScatterObjectsNodeList, 0, source, 0);
    block->SetValue(kCount, 0, 10000);
    block->SetValue(kPreviewCount, 0, 10000);
    block->SetValue(kBaseScale, 0, 50.0f, 0);
    block->SetValue(kBaseScale, 0, 150.0f, 1);
    for (int axis = 0; axis < 3; ++axis) block->SetValue(kRandomRotate, 0, 180.0f, axis);
    if (settings == 0) {
      block->SetValue(kBorderUseSurface, 0, 0);
      block->SetValue(kBorderUseSpline, 0, 0);
      block->SetValue(kUseBorderSpline, 0, 0);
    }
    return *object;
  }

  INode* surface = nullptr;

 private:
  INode* source = nullptr;
  std::map<std::pair<int, int>, Verrandor*> objects;
};

SetupScene& TheSetupScene() {
  static SetupScene scene;
  return scene;
}

void BuildAndRelease(IParamBlock2* block, int workers) {
  DistributionContext context;
  Interval valid = FOREVER;
  benchmark::DoNotOptimize(BuildDistributionContext(context, block, 0, 0, valid,
                                                    PatternBuild::kBuild, workers));
  ReleaseDistributionContext(context);
}

void SetupUnchanged(benchmark::State& state) {
  const auto workers = static_cast<int>(state.range(0));
  IParamBlock2* block =
      TheSetupScene().ScatterFor(workers, static_cast<int>(state.range(1))).pblock;
  BuildAndRelease(block, workers);
  for (auto _ : state) BuildAndRelease(block, workers);
}

void SetupMoved(benchmark::State& state) {
  const auto workers = static_cast<int>(state.range(0));
  SetupScene& scene = TheSetupScene();
  IParamBlock2* block = scene.ScatterFor(workers, static_cast<int>(state.range(1))).pblock;
  for (auto _ : state) {
    scene.surface->SetNodeTM(0, scene.surface->GetNodeTM(0));
    BuildAndRelease(block, workers);
  }
}

void PreviewRedraw(benchmark::State& state) {
  Verrandor& object = TheSetupScene().ScatterFor(static_cast<int>(state.range(0)),
                                                  static_cast<int>(state.range(1)));
  const auto redraw = [&object] {
    Interval valid = object.ObjectValidity(0);
    ComputePreviewInstances(object, 0, valid);
  };
  redraw();  // the first one, at the object's creation
  for (auto _ : state) redraw();
  state.counters["instances"] = object.previewCount;
}

void Cells(benchmark::internal::Benchmark* b) {
  b->ArgNames({"workers", "settings"});
  for (int64_t settings : {0, 1})
    for (int64_t workers : {1, 8}) b->Args({workers, settings});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(SetupUnchanged)->Apply(Cells);
BENCHMARK(SetupMoved)->Apply(Cells);
BENCHMARK(PreviewRedraw)->Apply(Cells);

}  // namespace
