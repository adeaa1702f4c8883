// The paint tool's geometry: a source's collision sphere set (10 x 10 x 10 and 37 x 36 x 1
// grids), the surface ray tree on a million triangles (build, and brush rays per second), and
// the octree of painted instances (build, and candidate queries) for 10^5 and 10^6 instances.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/rand_generator.h"
#include "paint/instance_octree.h"
#include "paint/painter_source_slot.h"
#include "paint/sphere_set.h"
#include "paint/surface_ray_tree.h"

namespace {

using namespace verrandor;

// Samples spread evenly over the six faces of a unit cube.
std::vector<SurfaceSample> CubeSamples() {
  RandGenerator random;
  random.srand(5);
  std::vector<SurfaceSample> samples(kSurfaceSampleCount);
  for (int i = 0; i < kSurfaceSampleCount; ++i) {
    const int face = i % 6, axis = face / 2;
    Point3 p(random.Rand01(), random.Rand01(), random.Rand01());
    p[axis] = face % 2 ? 1.0f : 0.0f;
    samples[i].point = p;
  }
  return samples;
}

// Samples over a flat 1.03 x 1 rectangle: a 37 x 36 x 1 grid.
std::vector<SurfaceSample> RectangleSamples() {
  RandGenerator random;
  random.srand(6);
  std::vector<SurfaceSample> samples(kSurfaceSampleCount);
  for (SurfaceSample& sample : samples) sample.point = Point3(1.03f * random.Rand01(), random.Rand01(), 0);
  return samples;
}

// Arguments: the samples (0 the unit cube, 1 the flat rectangle), the Collision Rate in percent
// (below 100 the grid is thinned).
void BM_BuildSphereSet(benchmark::State& state) {
  const std::vector<SurfaceSample> samples = state.range(0) == 0 ? CubeSamples() : RectangleSamples();
  auto set = std::make_unique<SphereSet>();
  set->collisionRate = static_cast<float>(state.range(1));
  for (auto _ : state) {
    BuildSphereSet(*set, samples.data());
    benchmark::DoNotOptimize(set->count);
  }
  state.counters["spheres"] = set->count;
  state.SetLabel(state.range(0) == 0 ? "unit cube, 10x10x10" : "flat rectangle, 37x36x1");
}
BENCHMARK(BM_BuildSphereSet)->ArgsProduct({{0, 1}, {100, 50}})->Unit(benchmark::kMillisecond);

// A rolling terrain of 2 * cells^2 triangles, size units wide.
Mesh Terrain(int cells, float size) {
  Mesh mesh;
  mesh.setNumVerts((cells + 1) * (cells + 1));
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      const float x = size * i / cells, y = size * j / cells;
      mesh.setVert(i + (cells + 1) * j, Point3(x, y, 20.0f * std::sin(x * 0.01f) * std::cos(y * 0.013f)));
    }
  mesh.setNumFaces(2 * cells * cells);
  Face* faces = mesh.faces();
  const auto at = [cells](int i, int j) { return static_cast<DWORD>(i + (cells + 1) * j); };
  for (int j = 0, f = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      faces[f].v[0] = at(i, j), faces[f].v[1] = at(i + 1, j), faces[f++].v[2] = at(i + 1, j + 1);
      faces[f].v[0] = at(i, j), faces[f].v[1] = at(i + 1, j + 1), faces[f++].v[2] = at(i, j + 1);
    }
  return mesh;
}

constexpr int kTerrainCells = 708;  // 1,002,528 triangles
constexpr float kTerrainSize = 1000.0f;

void BM_BuildSurfaceRayTree(benchmark::State& state) {
  const Mesh terrain = Terrain(kTerrainCells, kTerrainSize);
  SurfaceRayTree tree;
  for (auto _ : state) {
    BuildSurfaceRayTree(tree, std::span<const Mesh>(&terrain, 1));
    benchmark::DoNotOptimize(tree.root.get());
  }
  state.counters["triangles"] = tree.triangleCount;
}
BENCHMARK(BM_BuildSurfaceRayTree)->Unit(benchmark::kMillisecond);

// Brush rays: from a camera 300 units above, slanted onto random points of the terrain.
void BM_CastSurfaceRay(benchmark::State& state) {
  const Mesh terrain = Terrain(kTerrainCells, kTerrainSize);
  SurfaceRayTree tree;
  BuildSurfaceRayTree(tree, std::span<const Mesh>(&terrain, 1));
  RandGenerator random;
  random.srand(9);
  std::vector<Ray> rays(4096);
  for (Ray& ray : rays) {
    const Point3 target(kTerrainSize * random.Rand01(), kTerrainSize * random.Rand01(), 0);
    ray.p = target + Point3(40 * random.Rand11(), 40 * random.Rand11(), 300);
    ray.dir = target - ray.p;
  }
  std::size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    float t = kNoSurfaceHit;
    Point3 normal;
    CastSurfaceRay(tree.root.get(), rays[i++ % rays.size()], t, normal);
    hits += t != kNoSurfaceHit;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CastSurfaceRay);

// Painted unit cubes at about one per 9 square units, scaled 0.5 to 2 and turned about z.
struct PaintedLayout {
  std::unique_ptr<PainterSourceSlot> slot = std::make_unique<PainterSourceSlot>();
  std::vector<InstanceSphere> present;
  std::vector<InstanceSphere> candidates;
};

PaintedLayout MakePaintedLayout(int count) {
  PaintedLayout layout;
  const std::vector<SurfaceSample> samples = CubeSamples();
  BuildSphereSet(layout.slot->sphereSet, samples.data());
  RandGenerator random;
  random.srand(count);
  const float side = std::sqrt(9.0f * static_cast<float>(count));
  const auto place = [&] {
    const float scale = 0.5f * std::pow(4.0f, random.Rand01());
    return MakeInstanceSphere(*layout.slot, ScaleMatrix(Point3(scale, scale, scale)) *
                                                RotateZMatrix(6.28f * random.Rand01()) *
                                                TransMatrix(Point3(side * random.Rand01(), side * random.Rand01(), 0)));
  };
  for (int i = 0; i < count; ++i) layout.present.push_back(place());
  for (int i = 0; i < 4096; ++i) layout.candidates.push_back(place());
  return layout;
}

std::unique_ptr<InstanceOctreeNode> BuildOctree(const std::vector<InstanceSphere>& present) {
  auto records = std::make_unique<InstanceSphere[]>(present.size());
  std::copy(present.begin(), present.end(), records.get());
  return BuildInstanceOctreeRoot(std::move(records), static_cast<int32_t>(present.size()));
}

void BM_BuildInstanceOctree(benchmark::State& state) {
  const PaintedLayout layout = MakePaintedLayout(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto root = BuildOctree(layout.present);
    benchmark::DoNotOptimize(root.get());
  }
}
BENCHMARK(BM_BuildInstanceOctree)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_InstanceOctreeHit(benchmark::State& state) {
  const PaintedLayout layout = MakePaintedLayout(static_cast<int>(state.range(0)));
  const auto root = BuildOctree(layout.present);
  std::size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const InstanceSphere& c = layout.candidates[i++ % layout.candidates.size()];
    hits += InstanceOctreeHit(*root, c.radius, c.centre, *c.sphereSet, c.tm, c.scale);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InstanceOctreeHit)->Arg(100000)->Arg(1000000);

}  // namespace
