// The scene the engine is compared on with the peer (Blender's Distribute Points on Faces and
// Instance on Points, /work/shared/peer): a 100 x 100 plane of 200 x 200 segments (80,000
// triangles), one 0.1 box as the source, Base_Scale 50 .. 150 %, Random_Rotate 180 on every
// axis. Each run is the whole render hand-off as a connector asks for it
// (ScatterProxyCache::Calculate: the instance set on the object's workers, collisions, the
// packed records), then its release.
//
// Arguments: count (10^4, 10^6, 10^7), workers (1 .. 8; collision resolution gets as many
// threads), settings:
//   0 border off (Border_Use_Surface, Border_Use_Spline, Use_Border_Spline off)
//   1 default settings (the surface border field on, no border function)
//   2 default settings with the border density function on
//   3 collisions: border off, Generate and Receive on, Collision_Radius 76.8, Collision_Height
//     -100 (about 0.94 * 10^6 of 10^7 candidates survive; the peer's Poisson disk with Distance
//     Min 0.0768 keeps about 0.97 * 10^6)
// Two runs per cell: the time is their mean, first_s and second_s are each (the second writes
// into the records the first let go); second_cpu_s is the processor time of all threads in the
// second. Counters: instances handed over, peak resident memory of
// the process (MB) and its growth over a run per candidate (bytes), and whether the records are
// those the engine gave before its speed work (checksum of the sorted records, where one was
// recorded).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench_scene.h"
#include "engine/instance_buffer.h"
#include "engine/verrandor_params.h"
#include "handoff/render_list.h"
#include "handoff/scatter_proxy_cache.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/primitive_objects.h"
#include "host/triobj.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"
#include "win/win_testing.h"

namespace {

using namespace verrandor;

enum Settings { kBorderOff = 0, kDefaults = 1, kBorderFunction = 2, kCollisions = 3 };

// Resident memory of this process (VmRSS) and its peak since the last reset (VmHWM), in bytes.
int64_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key))) * 1024;
  return 0;
}
// Writing 5 to clear_refs makes the peak start again from the current resident size.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Checksum of the records, sorted, with every bit a candidate decides (FNV-1a).
uint64_t RecordChecksum(const ScatterProxy* records, int count) {
  struct Bits {
    std::array<uint32_t, 12> tm;
    int32_t flags, seed, animSample;
    std::array<uint32_t, 3> color;
    auto Key() const { return std::tie(seed, animSample, tm, flags, color); }
  };
  std::vector<Bits> bits(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const ScatterProxy& r = records[i];
    Bits& b = bits[i];
    for (int row = 0; row < 4; ++row)
      for (int axis = 0; axis < 3; ++axis)
        b.tm[row * 3 + axis] = std::bit_cast<uint32_t>(r.tm.GetRow(row)[axis]);
    b.flags = r.tm.GetFlags();
    b.seed = r.seed;
    b.animSample = r.animSample;
    for (int c = 0; c < 3; ++c) b.color[c] = std::bit_cast<uint32_t>(r.instanceColor[c]);
  }
  std::sort(bits.begin(), bits.end(),
            [](const Bits& a, const Bits& b) { return a.Key() < b.Key(); });
  uint64_t hash = 0xcbf29ce484222325ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(bits.data());
  for (size_t i = 0; i < bits.size() * sizeof(Bits); ++i)
    hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

// The checksums the engine gave before its speed work, by (count, settings).
const std::map<std::pair<int, int>, uint64_t> kReferenceChecksums = {
    {{1000000, kBorderOff}, 6557034479360148405ull},
    {{1000000, kDefaults}, 6557034479360148405ull},
    {{1000000, kBorderFunction}, 17320453760053664585ull},
    {{1000000, kCollisions}, 11822606075486599961ull},
    {{10000000, kBorderOff}, 10323271755925303569ull},
    {{10000000, kDefaults}, 10323271755925303569ull},
    {{10000000, kBorderFunction}, 4977774393372267608ull},
    {{10000000, kCollisions}, 14790208511623401623ull},
};

class Scene {
 public:
  Scene() {
    Interface* core = GetCOREInterface();
    core->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    surface = bench_scene::MakePlaneNode(100.0f, 200);
    source = bench_scene::MakeBoxNode(0.1f);
  }

  // The one scatter object of the scene, made for the worker count and settings; the scatter
  // object of any other configuration is switched off.
  Verrandor& ScatterFor(int workers, int settings, int count) {
    Verrandor*& object = objects[{workers, settings}];
    if (object == nullptr) {
      object = new Verrandor(workers);
      GetCOREInterface()->CreateObjectNode(object);
      Configure(object->pblock, settings);
    }
    for (auto& [key, other] : objects) other->SetOn(other == object ? 1 : 0);
    object->pblock->SetValue(kCount, 0, count);
    return *object;
  }

 private:
  void Configure(IParamBlock2* block, int settings) {
    block->SetValue(kNodeMesh, 0, surface);
    block->SetValue(kScatterObjectsNodeList, 0, source, 0);
    block->SetValue(kBaseScale, 0, 50.0f, 0);
    block->SetValue(kBaseScale, 0, 150.0f, 1);
    for (int axis = 0; axis < 3; ++axis) block->SetValue(kRandomRotate, 0, 180.0f, axis);
    if (settings == kBorderOff || settings == kCollisions) {
      block->SetValue(kBorderUseSurface, 0, 0);
      block->SetValue(kBorderUseSpline, 0, 0);
      block->SetValue(kUseBorderSpline, 0, 0);
    }
    if (settings == kBorderFunction) block->SetValue(kBorderFuncOn, 0, 1, kBorderDensity);
    if (settings == kCollisions) {
      block->SetValue(kGenerateCollisions, 0, 1);
      block->SetValue(kReceiveCollisions, 0, 1);
      block->SetValue(kCollisionRadius, 0, 76.8f);
      block->SetValue(kCollisionHeight, 0, -100.0f);
    }
  }

  INode* surface = nullptr;
  INode* source = nullptr;
  std::map<std::pair<int, int>, Verrandor*> objects;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void RenderHandOff(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const auto workers = static_cast<int>(state.range(1));
  const auto settings = static_cast<int>(state.range(2));
  win_testing::SetProcessorCountOverride(static_cast<DWORD>(workers));
  TheScene().ScatterFor(workers, settings, count);
  ScatterProxyCache& cache = TheScatterProxyCache();
  cache.Release();

  // Each run is timed alone; the peak is read right after the hand-off, before the checksum's
  // own memory. The first run writes its records into fresh pages, the second into the pages
  // the first let go (as the frames of a render do).
  const int64_t residentBefore = StatusBytes("VmRSS:");
  int64_t instances = 0, peak = 0;
  uint64_t checksum = 0;
  std::vector<double> seconds, processorSeconds;
  for (auto _ : state) {
    ResetPeakMemory();
    const std::clock_t startClock = std::clock();
    const auto start = std::chrono::steady_clock::now();
    cache.Calculate(0);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    processorSeconds.push_back(static_cast<double>(std::clock() - startClock) / CLOCKS_PER_SEC);
    state.SetIterationTime(seconds.back());
    peak = std::max(peak, StatusBytes("VmHWM:"));
    instances = cache.count;
    if (checksum == 0) checksum = RecordChecksum(cache.records.get(), cache.count);
    cache.Release();
  }
  // The render ends: the spare records go.
  ReleaseSpareRenderRecords();
  state.counters["first_s"] = seconds.front();
  state.counters["second_s"] = seconds.back();
  // Processor time of all the process's threads in the second run: the work, whatever share of
  // the machine the run got.
  state.counters["second_cpu_s"] = processorSeconds.back();
  state.counters["instances"] = static_cast<double>(instances);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["B/candidate"] = static_cast<double>(peak - residentBefore) / count;
  const auto reference = kReferenceChecksums.find({count, settings});
  if (reference != kReferenceChecksums.end())
    state.counters["same_records"] = checksum == reference->second ? 1 : 0;
  state.SetLabel("checksum " + std::to_string(checksum));
  win_testing::SetProcessorCountOverride(0);
}

void Cells(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> counts,
           std::initializer_list<int64_t> settings) {
  for (int64_t count : counts)
    for (int64_t setting : settings)
      for (int64_t workers : {1, 2, 4, 8}) b->Args({count, workers, setting});
}

BENCHMARK(RenderHandOff)
    ->Apply([](benchmark::internal::Benchmark* b) {
      // 10^4: what a small computation (a preview) costs beyond its candidates.
      Cells(b, {10000, 1000000, 10000000}, {kBorderOff, kDefaults, kBorderFunction, kCollisions});
    })
    ->ArgNames({"count", "workers", "settings"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The large surface: a 100 x 100 plane of 1000 x 500 segments (1,000,000 triangles), the same
// source, scale and rotation, border off. The peer's mesh B.
enum Change { kNoChange = 0, kSeedChanged = 1, kCountChanged = 2, kSurfaceMoved = 3 };

// The checksums of the first hand-off on the large surface before its set-up was made on the
// worker pool and kept, by count.
const std::map<int, uint64_t> kLargeSurfaceChecksums = {
    {1000, 3307127830307564413ull},
    {100000, 7198311906098482140ull},
};

class LargeSurfaceScene {
 public:
  LargeSurfaceScene() {
    Interface* core = GetCOREInterface();
    core->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    surface = bench_scene::MakePlaneNode(100.0f, 1000, 500);
    source = bench_scene::MakeBoxNode(0.1f);
  }

  Verrandor& ScatterFor(int workers, int count) {
    Verrandor*& object = objects[workers];
    if (object == nullptr) {
      object = new Verrandor(workers);
      GetCOREInterface()->CreateObjectNode(object);
      IParamBlock2* block = object->pblock;
      block->SetValue(kNodeMesh, 0, surface);
      block->SetValue(kScatterObjectsNodeList, 0, source, 0);
      block->SetValue(kBaseScale, 0, 50.0f, 0);
      block->SetValue(kBaseScale, 0, 150.0f, 1);
      for (int axis = 0; axis < 3; ++axis) block->SetValue(kRandomRotate, 0, 180.0f, axis);
      block->SetValue(kBorderUseSurface, 0, 0);
      block->SetValue(kBorderUseSpline, 0, 0);
      block->SetValue(kUseBorderSpline, 0, 0);
    }
    for (auto& [key, other] : objects) other->SetOn(other == object ? 1 : 0);
    object->pblock->SetValue(kCount, 0, count);
    return *object;
  }

  INode* surface = nullptr;

 private:
  INode* source = nullptr;
  std::map<int, Verrandor*> objects;
};

LargeSurfaceScene& TheLargeSurfaceScene() {
  static LargeSurfaceScene scene;
  return scene;
}

// Five render hand-offs on the large surface: the first of the process (cold, first_s), then,
// each after the change, the second (second_s: it may make what the first left out for a
// computation that is not repeated) and three more (later_s: their median). The surface's
// object's mesh is made by the host before the first (host_mesh_s). second_cpu_s: processor time
// of all threads in the second.
// Arguments: count, workers, change before each later run: 0 none, 1 Seed (a new one each
// time, as each of the peer's evaluations takes a new seed), 2 Count (one less each time), 3
// the surface's node moved (to where it is: the host still tells of the change, and the
// surface is made anew).
void LargeSurfaceHandOff(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const auto workers = static_cast<int>(state.range(1));
  const auto change = static_cast<int>(state.range(2));
  win_testing::SetProcessorCountOverride(static_cast<DWORD>(workers));
  LargeSurfaceScene& scene = TheLargeSurfaceScene();
  Verrandor& object = scene.ScatterFor(workers, count);
  const auto hostStart = std::chrono::steady_clock::now();
  // What the viewport's display of the surface has the host make before any computation: the
  // plane's mesh.
  Object* surfaceObject = scene.surface->EvalWorldState(0, TRUE).obj;
  Object* converted = surfaceObject->ConvertToType(0, triObjectClassID);
  if (converted != surfaceObject) converted->DeleteThis();
  const double hostSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();
  ScatterProxyCache& cache = TheScatterProxyCache();
  cache.Release();

  std::vector<double> seconds, processorSeconds;
  uint64_t checksum = 0;
  int64_t instances = 0;
  for (auto _ : state) {
    if (!seconds.empty()) {
      const auto run = static_cast<int>(seconds.size());
      if (change == kSeedChanged) object.pblock->SetValue(kSeed, 0, 12345 + run);
      if (change == kCountChanged) object.pblock->SetValue(kCount, 0, count - run);
      if (change == kSurfaceMoved) scene.surface->SetNodeTM(0, scene.surface->GetNodeTM(0));
    }
    const std::clock_t startClock = std::clock();
    const auto start = std::chrono::steady_clock::now();
    cache.Calculate(0);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    processorSeconds.push_back(static_cast<double>(std::clock() - startClock) / CLOCKS_PER_SEC);
    state.SetIterationTime(seconds.back());
    if (checksum == 0) {
      checksum = RecordChecksum(cache.records.get(), cache.count);
      instances = cache.count;
    }
    cache.Release();
  }
  ReleaseSpareRenderRecords();
  state.counters["first_s"] = seconds[0];
  state.counters["second_s"] = seconds[1];
  std::vector<double> later(seconds.begin() + 2, seconds.end());
  std::sort(later.begin(), later.end());
  state.counters["later_s"] = later[later.size() / 2];
  state.counters["second_cpu_s"] = processorSeconds[1];
  state.counters["host_mesh_s"] = hostSeconds;
  state.counters["instances"] = static_cast<double>(instances);
  state.counters["peak_MB"] = static_cast<double>(StatusBytes("VmHWM:")) / 1e6;
  const auto reference = kLargeSurfaceChecksums.find(count);
  if (reference != kLargeSurfaceChecksums.end())
    state.counters["same_records"] = checksum == reference->second ? 1 : 0;
  state.SetLabel("checksum " + std::to_string(checksum));
  win_testing::SetProcessorCountOverride(0);
}

BENCHMARK(LargeSurfaceHandOff)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int64_t count : {1000, 100000})
        for (int64_t change : {kNoChange, kSeedChanged, kCountChanged, kSurfaceMoved})
          for (int64_t workers : {1, 2, 4, 8}) b->Args({count, workers, change});
    })
    ->ArgNames({"count", "workers", "change"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
