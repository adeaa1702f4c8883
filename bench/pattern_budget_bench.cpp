// The regular pattern's build budget: a lattice too fine for its texture coordinates is refused
// after an estimate over the faces, before anything is built; the largest quad the budget
// admits still builds in about a second.
#include <benchmark/benchmark.h>

#include "engine/regular_pattern.h"
#include "host/interface.h"

namespace {

constexpr int kChannel = 1;

// One quad (two faces) with texture coordinates from 0 to uvMax.
Mesh MakeQuad(float uvMax) {
  Mesh mesh;
  mesh.setNumVerts(4);
  mesh.setNumFaces(2);
  mesh.setMapSupport(kChannel);
  mesh.setNumMapVerts(kChannel, 4);
  const UVVert corners[4] = {{0, 0, 0}, {uvMax, 0, 0}, {uvMax, uvMax, 0}, {0, uvMax, 0}};
  for (int i = 0; i < 4; ++i) {
    mesh.setVert(i, Point3(corners[i].x, corners[i].y, 0));
    mesh.mapVerts(kChannel)[i] = corners[i];
  }
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.faces()[1].setVerts(0, 2, 3);
  mesh.mapFaces(kChannel)[0].setTVerts(0, 1, 2);
  mesh.mapFaces(kChannel)[1].setTVerts(0, 2, 3);
  return mesh;
}

// Args: UV range of the quad; Pattern_Scale 1000.
void BM_BuildQuadPattern(benchmark::State& state) {
  GetCOREInterface()->Log()->SetEcho(false);
  const Mesh mesh = MakeQuad(static_cast<float>(state.range(0)));
  verrandor::RegularPattern pattern;
  int built = 0;
  for (auto _ : state) {
    int count = 10000;
    built = verrandor::BuildRegularPattern(pattern, mesh, kChannel, 1000.0f, 0, 0.0f, 1, count);
    benchmark::DoNotOptimize(pattern.slotTotal);
  }
  state.counters["built"] = built;
  state.counters["faceEntries"] = static_cast<double>(pattern.faceList.size());
  state.counters["estimate"] = verrandor::EstimatePatternLeafEntries(pattern, mesh, kChannel);
  GetCOREInterface()->Log()->Clear();
}

BENCHMARK(BM_BuildQuadPattern)->Arg(4000)->Arg(350)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
