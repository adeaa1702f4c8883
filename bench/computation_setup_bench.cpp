// The fixed cost of one computation: building and releasing the distribution context of the
// peer comparison's scene (a 100 x 100 plane of 200 x 200 segments, 80,000 triangles), with no
// candidate evaluated. "unchanged" builds it again and again on the same surface, as the
// preview does at every viewport change; "moved" moves the surface's node before each build
// (to where it already is: the host still tells of the change), so that everything derived
// from the surface is made anew, as in the first computation of a process.
//
// Arguments: workers (the scatter object's), settings (0 border off, 1 default settings: the
// surface border field on).
#include <benchmark/benchmark.h>

#include "bench_scene.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "scatter/distribution_context.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"
#include "scatter/verrandor_params.h"

namespace {

using namespace verrandor;

struct SetupScene {
  SetupScene() {
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    surface = bench_scene::MakePlaneNode(100.0f, 200);
    INode* source = bench_scene::MakeBoxNode(0.1f);
    for (int settings = 0; settings < 2; ++settings) {
      auto* object = new Verrandor(1);
      GetCOREInterface()->CreateObjectNode(object);
      IParamBlock2* block = object->pblock;
      block->SetValue(kNodeMesh, 0, surface);
      block->SetValue(kScatterObjectsNodeList, 0, source, 0);
      block->SetValue(kCount, 0, 10000);
      if (settings == 0) {
        block->SetValue(kBorderUseSurface, 0, 0);
        block->SetValue(kBorderUseSpline, 0, 0);
        block->SetValue(kUseBorderSpline, 0, 0);
      }
      blocks[settings] = block;
    }
  }
  INode* surface = nullptr;
  IParamBlock2* blocks[2] = {};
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
  IParamBlock2* block = TheSetupScene().blocks[state.range(1)];
  BuildAndRelease(block, workers);
  for (auto _ : state) BuildAndRelease(block, workers);
}

void SetupMoved(benchmark::State& state) {
  const auto workers = static_cast<int>(state.range(0));
  SetupScene& scene = TheSetupScene();
  IParamBlock2* block = scene.blocks[state.range(1)];
  for (auto _ : state) {
    scene.surface->SetNodeTM(0, scene.surface->GetNodeTM(0));
    BuildAndRelease(block, workers);
  }
}

void Cells(benchmark::internal::Benchmark* b) {
  b->ArgNames({"workers", "settings"});
  for (int64_t settings : {0, 1})
    for (int64_t workers : {1, 8}) b->Args({workers, settings});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(SetupUnchanged)->Apply(Cells);
BENCHMARK(SetupMoved)->Apply(Cells);

}  // namespace
