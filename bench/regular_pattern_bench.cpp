// The regular pattern: building the lattice tables and looking up candidates, against the face
// count of the surface and the pattern scale.
#include <benchmark/benchmark.h>

#include "engine/regular_pattern.h"

namespace {

constexpr int kChannel = 1;

// A plane of side x side quads (2 side^2 faces). With tiled UVs every quad is mapped onto the
// whole UV square, otherwise the plane is mapped once onto it.
Mesh MakePlane(int side, bool tiled) {
  Mesh mesh;
  const int rowVerts = side + 1;
  mesh.setNumVerts(rowVerts * rowVerts);
  mesh.setNumFaces(2 * side * side);
  mesh.setMapSupport(kChannel);
  mesh.setNumMapVerts(kChannel, tiled ? 4 : rowVerts * rowVerts);
  UVVert* uv = mesh.mapVerts(kChannel);
  for (int y = 0; y < rowVerts; ++y)
    for (int x = 0; x < rowVerts; ++x) {
      const float u = static_cast<float>(x) / side, v = static_cast<float>(y) / side;
      mesh.setVert(y * rowVerts + x, Point3(u * 100.0f, v * 100.0f, 0.0f));
      if (!tiled) uv[y * rowVerts + x] = UVVert(u, v, 0.0f);
    }
  if (tiled) {
    uv[0] = UVVert(0, 0, 0);
    uv[1] = UVVert(1, 0, 0);
    uv[2] = UVVert(1, 1, 0);
    uv[3] = UVVert(0, 1, 0);
  }
  Face* faces = mesh.faces();
  TVFace* mapFaces = mesh.mapFaces(kChannel);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const auto a = static_cast<DWORD>(y * rowVerts + x), b = a + 1;
      const auto c = a + static_cast<DWORD>(rowVerts) + 1, d = a + static_cast<DWORD>(rowVerts);
      const int f = 2 * (y * side + x);
      faces[f].setVerts(a, b, c);
      faces[f + 1].setVerts(a, c, d);
      if (tiled) {
        mapFaces[f].setTVerts(0, 1, 2);
        mapFaces[f + 1].setTVerts(0, 2, 3);
      } else {
        mapFaces[f].setTVerts(a, b, c);
        mapFaces[f + 1].setTVerts(a, c, d);
      }
    }
  return mesh;
}

// Args: quads per side, pattern scale, tiled UVs.
void BM_BuildRegularPattern(benchmark::State& state) {
  const Mesh mesh = MakePlane(static_cast<int>(state.range(0)), state.range(2) != 0);
  const auto scale = static_cast<float>(state.range(1));
  verrandor::RegularPattern pattern;
  for (auto _ : state) {
    int count = 100000;
    if (!verrandor::BuildRegularPattern(pattern, mesh, kChannel, scale, 0, 0.0f, 1, count))
      state.SkipWithError("build failed");
    benchmark::DoNotOptimize(pattern.slotTotal);
  }
  state.counters["faces"] = mesh.getNumFaces();
  state.counters["leaves"] = pattern.leafCount;
  state.counters["faceEntries"] = static_cast<double>(pattern.faceList.size());
  state.counters["slots"] = static_cast<double>(pattern.slotTotal);
}

// Args: quads per side, pattern scale, tiled UVs, random shift in percent.
// Up to a million candidates (Count 100000), every one looked up.
void BM_GetPatternCandidate(benchmark::State& state) {
  const Mesh mesh = MakePlane(static_cast<int>(state.range(0)), state.range(2) != 0);
  verrandor::RegularPattern pattern;
  int count = 100000;
  verrandor::BuildRegularPattern(pattern, mesh, kChannel, static_cast<float>(state.range(1)), 0,
                                 static_cast<float>(state.range(3)) / 100.0f, 1, count);
  int64_t accepted = 0;
  for (auto _ : state) {
    accepted = 0;
    verrandor::PatternCandidate candidate;
    for (int i = 0; i < count; ++i)
      accepted += verrandor::GetPatternCandidate(pattern, i, candidate);
    benchmark::DoNotOptimize(accepted);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["candidates"] = count;
  state.counters["accepted"] = static_cast<double>(accepted);
}

void PlaneCases(benchmark::internal::Benchmark* b) {
  for (int side : {1, 10, 100, 316})
    for (int scale : {20, 200, 1000}) b->Args({side, scale, 0});
  // Tiled: 100 x 100 quads at scale 200 would be refused by the build budget.
  for (int scale : {20, 200}) b->Args({10, scale, 1});
  b->Args({100, 20, 1});
}

void LookupCases(benchmark::internal::Benchmark* b) {
  for (int side : {1, 100, 316})
    for (int scale : {20, 1000})
      for (int shift : {0, 100}) b->Args({side, scale, 0, shift});
  b->Args({100, 20, 1, 0});
}

BENCHMARK(BM_BuildRegularPattern)->Apply(PlaneCases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetPatternCandidate)->Apply(LookupCases)->Unit(benchmark::kMillisecond);

}  // namespace
