// The V-Ray connector and renderer stand-in with many instances of three meshes: frame
// assembly (every render instance's frameBegin and compileGeometry) and a whole frame at
// 1280 x 720 (assembly, the frame's scene, tracing, frame end). Peak memory is reported as
// the process's peak resident set: run one size per process to read it per size, e.g.
//   vray_render_bench --benchmark_filter='Render/1000000'
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>
#include <vector>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mesh_primitives.h"
#include "host/triobj.h"
#include "lumivane.h"
#include "lumivane_class_desc.h"
#include "lumivane_instance.h"
#include "lumivane_strings.h"
#include "scatter_proxy_binding.h"
#include "vray/vray_renderer.h"

namespace {

using namespace lumivane;

// The object plug-in's side of the interface: a fixed record array and a mesh table.
struct Records {
  std::vector<ScatterProxy> records;
  std::vector<ObjectMeshSample> table;
  bool held = false;
};
Records state;

void BindRecords() {
  scatterProxy.calculateScatterProxy = [](int) { state.held = true; };
  scatterProxy.getScatterProxyCount = [] { return state.held ? static_cast<int>(state.records.size()) : 0; };
  scatterProxy.getScatterProxy = []() -> ScatterProxy* { return state.held ? state.records.data() : nullptr; };
  scatterProxy.freeScatterProxy = [] { state.held = false; };
  scatterProxy.getObjectMeshSample = [](void* object, int sample) -> ObjectMeshSample* {
    for (ObjectMeshSample& slot : state.table)
      if (slot.object == object && slot.animSample == sample) return &slot;
    return nullptr;
  };
  scatterProxy.addObjectMeshSample = [](ScatterProxy* r, void* mesh, Box3* box, float scale) {
    state.table.push_back(ObjectMeshSample{r->object, r->node, *box, scale, r->animSample, mesh});
  };
  scatterProxy.deleteObjectMeshSample = [](int) -> void* { return nullptr; };
}

INode* AddSource(const Mesh& mesh) {
  TriObject* tri = CreateNewTriObject();
  tri->GetMesh() = mesh;
  INode* node = GetCOREInterface()->CreateObjectNode(tri);
  node->Hide(TRUE);  // only its instances render
  return node;
}

// A tree, a bush and a rock, n instances over a square of ground the camera looks across,
// and one render node per source.
void BuildScene(int n) {
  GetCOREInterface()->ResetScene();
  SetModuleHandle(reinterpret_cast<HINSTANCE>(&state));
  Mesh tree, bush, rock;
  BuildConeMesh(tree, 2, 0, 8, 12, 1);
  BuildSphereMesh(bush, 2, 16);
  BuildBoxMesh(rock, 2, 3, 1.5f);
  INode* sources[3] = {AddSource(tree), AddSource(bush), AddSource(rock)};
  ScatterAnimSettings* anim = new ScatterAnimSettings;
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float side = 4.0f * std::sqrt(static_cast<float>(n));
  state = Records();
  state.records.resize(static_cast<size_t>(n));
  for (ScatterProxy& record : state.records) {
    INode* source = sources[random() % 3];
    record.tm = ScaleMatrix(Point3(1, 1, 1) * (0.6f + 0.8f * unit(random))) * RotateZMatrix(6.28f * unit(random)) *
                TransMatrix(Point3((unit(random) - 0.5f) * side, (unit(random) - 0.5f) * side, 0));
    record.node = source;
    record.object = source->GetObjectRef();
    record.anim = anim;
  }
  for (INode* source : sources) {
    auto* object = static_cast<Lumivane*>(static_cast<Object*>(GetLumivaneClassDesc()->Create(FALSE)));
    GetCOREInterface()->CreateObjectNode(object)->SetName(std::to_string(source->GetHandle()).c_str());
  }
}

VUtils::RenderSettings Settings(int n) {
  VUtils::RenderSettings settings;
  settings.width = 1280;
  settings.height = 720;
  settings.subdivs = 1;
  const float side = 4.0f * std::sqrt(static_cast<float>(n));
  settings.camera = VUtils::RenderCamera::LookAt(Point3(0, -0.75f * side, 0.25f * side), Point3(0, 0, 0), 1.0f);
  return settings;
}

void ReportPeakMemory(benchmark::State& bench) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  bench.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_FrameAssembly(benchmark::State& bench) {
  const int n = static_cast<int>(bench.range(0));
  BindRecords();
  BuildScene(n);
  VUtils::VRayRenderer renderer(Settings(n));
  renderer.renderBegin(0);
  for (auto _ : bench) {
    std::string error;
    renderer.frameBegin(0, error);
    bench.counters["assembly_s"] = renderer.lastFrame().assemblySeconds;
    bench.counters["scene_s"] = renderer.lastFrame().sceneSeconds;
    bench.PauseTiming();
    renderer.frameEnd();
    state.table.clear();
    bench.ResumeTiming();
  }
  renderer.renderEnd();
  ReportPeakMemory(bench);
}

void BM_Render(benchmark::State& bench) {
  const int n = static_cast<int>(bench.range(0));
  BindRecords();
  BuildScene(n);
  VUtils::VRayRenderer renderer(Settings(n));
  renderer.renderBegin(0);
  VUtils::RenderImage image;
  for (auto _ : bench) {
    std::string error;
    renderer.renderFrame(0, image, error);
    state.table.clear();
  }
  bench.counters["assembly_s"] = renderer.lastFrame().assemblySeconds;
  bench.counters["scene_s"] = renderer.lastFrame().sceneSeconds;
  bench.counters["trace_s"] = renderer.lastFrame().traceSeconds;
  renderer.renderEnd();
  ReportPeakMemory(bench);
}

}  // namespace

BENCHMARK(BM_FrameAssembly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
