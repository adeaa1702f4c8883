// Border field build and query against the number of border segments: a closed wavy outline of
// radius about 40 drawn with 10, 10^3 or 10^5 segments. Queries through the field's layout (as
// candidates make them) and the recursive walk of its octree give the same bits; so does the
// query of the potential alone. The band test proves x = 1 from a bound of the potential
// (Border_Distance 5) for most points away from the outline, and takes the exact sum for the rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/border_field.h"
#include "engine/border_field_bound.h"
#include "engine/border_settings.h"
#include "host/rand_generator.h"

namespace {

using verrandor::BorderFieldNode;
using verrandor::BorderLine;

BorderLine WavyOutline(int64_t segments) {
  BorderLine line{{}, true};
  for (int64_t i = 0; i < segments; ++i) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(segments);
    const double radius = 40.0 + 6.0 * std::sin(9.0 * angle);
    line.points.emplace_back(static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)),
                             static_cast<float>(2.0 * std::sin(5.0 * angle)));
  }
  return line;
}

// Query points: anywhere over the outline's square, or within 2 units of the outline.
std::vector<Point3> QueryPoints(const BorderLine& line, bool nearBorder) {
  RandGenerator generator;
  generator.srand(11);
  std::vector<Point3> points(4096);
  for (Point3& p : points) {
    if (nearBorder) {
      const Point3& on = line.points[static_cast<size_t>(generator.rand()) % line.points.size()];
      p = on + Point3(generator.Rand11(), generator.Rand11(), generator.Rand11()) * 2.0f;
    } else {
      p = Point3(generator.Rand11() * 50.0f, generator.Rand11() * 50.0f, generator.Rand11() * 3.0f);
    }
  }
  return points;
}

void BM_BorderFieldBuild(benchmark::State& state) {
  const std::vector<BorderLine> lines{WavyOutline(state.range(0))};
  for (auto _ : state) {
    std::unique_ptr<BorderFieldNode> root;
    verrandor::BuildBorderField(root, lines, 1, {}, 0);
    benchmark::DoNotOptimize(root.get());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The octree walked recursively (the reference the tests hold the query to), through its layout
// as candidates query it, for the potential alone, or first through the band test.
enum class Walk { kTree, kLayout, kPotential, kBandTest };

void Query(benchmark::State& state, bool nearBorder, Walk walk) {
  const std::vector<BorderLine> lines{WavyOutline(state.range(0))};
  std::unique_ptr<BorderFieldNode> root;
  verrandor::BuildBorderField(root, lines, 1, {}, 0);
  const std::vector<Point3> points = QueryPoints(lines[0], nearBorder);
  size_t next = 0;
  for (auto _ : state) {
    double sum = 0.0, vector[3] = {0.0, 0.0, 0.0};
    const Point3& q = points[next];
    if (walk == Walk::kTree) verrandor::AccumulateBorderField(*root, q, sum, vector);
    else if (walk == Walk::kLayout) verrandor::QueryBorderField(*root, q, sum, vector);
    else if (walk == Walk::kPotential || !verrandor::IsBeyondBorderBand(*root->layout, *root->boundGrid, q, 5.0f))
      verrandor::QueryBorderPotential(*root, q, sum);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(vector);
    next = (next + 1) % points.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BorderFieldQueryAnywhere(benchmark::State& state) { Query(state, false, Walk::kLayout); }
void BM_BorderFieldQueryNearBorder(benchmark::State& state) { Query(state, true, Walk::kLayout); }
void BM_BorderFieldTreeWalkAnywhere(benchmark::State& state) { Query(state, false, Walk::kTree); }
void BM_BorderFieldTreeWalkNearBorder(benchmark::State& state) { Query(state, true, Walk::kTree); }
void BM_BorderFieldPotentialAnywhere(benchmark::State& state) { Query(state, false, Walk::kPotential); }
void BM_BorderFieldPotentialNearBorder(benchmark::State& state) { Query(state, true, Walk::kPotential); }
void BM_BorderBandTestAnywhere(benchmark::State& state) { Query(state, false, Walk::kBandTest); }

// The comparison scene's border: the open edges of a 100 x 100 plane of 200 x 200 segments.
std::vector<verrandor::WorldSegment> PlaneEdges() {
  std::vector<verrandor::WorldSegment> edges;
  for (int i = 0; i < 200; ++i) {
    const float a = -50.0f + 0.5f * static_cast<float>(i), b = a + 0.5f;
    edges.push_back({{a, -50, 0}, {b, -50, 0}});
    edges.push_back({{50, a, 0}, {50, b, 0}});
    edges.push_back({{b, 50, 0}, {a, 50, 0}});
    edges.push_back({{-50, b, 0}, {-50, a, 0}});
  }
  return edges;
}

// Points on the plane, anywhere or within `band` of its edges.
std::vector<Point3> PlanePoints(float band) {
  RandGenerator generator;
  generator.srand(5);
  std::vector<Point3> points;
  while (points.size() < (1 << 16)) {
    const Point3 p(generator.Rand11() * 50.0f, generator.Rand11() * 50.0f, 0.0f);
    if (std::max(std::abs(p.x), std::abs(p.y)) >= 50.0f - band) points.push_back(p);
  }
  return points;
}

// The default Density Function curve: a step from 0 to 1 at x = 0.5.
ICurve StepCurve() {
  ICurve curve;
  for (const Point2 point : {Point2(0, 0), Point2(0.5f, 0), Point2(0.5f, 1), Point2(1, 1)})
    curve.Insert(curve.GetNumPts(), CurvePoint{point, {}, {}, CURVE_POINT_CORNER});
  return curve;
}

// Candidates anywhere on the plane through the border density function with the default curve
// (Border_Distance 10, the default), as the distribution engine applies it: with the curve's
// range read, so that bounds decide where they can (argument 1), or every candidate by the
// exact sum (0). The points come round again and again, so that the bound grid is soon worked
// out, as in a large computation.
void BM_BorderDensityOnPlane(benchmark::State& state) {
  verrandor::BorderSettings settings;
  verrandor::BuildBorderField(settings.borderField, {}, 0, PlaneEdges(), 1);
  settings.borderDistance = 10.0f;
  settings.borderFuncOn[verrandor::kBorderDensity] = 1;
  const ICurve curve = StepCurve();
  settings.borderCurve[verrandor::kBorderDensity] = &curve;
  if (state.range(0)) settings.densityRange = verrandor::CurveValueRange(&curve, 0);
  RandGenerator generator;
  const std::vector<Point3> points = PlanePoints(50.0f);
  size_t next = 0;
  for (auto _ : state) {
    float s = 1.0f;
    Point3 v;
    const int kept = verrandor::ApplyBorderBehaviour(settings, 0, points[next], generator, s, v);
    benchmark::DoNotOptimize(kept);
    next = (next + 1) % points.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The range of the potential over every cell of the bound grid on the plane: what a computation
// with the border density function spends filling the grid once.
void BM_BorderRangeGridOnPlane(benchmark::State& state) {
  std::unique_ptr<BorderFieldNode> root;
  verrandor::BuildBorderField(root, {}, 0, PlaneEdges(), 1);
  const double edge = (root->box.pmax.x - root->box.pmin.x) / verrandor::BorderBoundGrid::kRangeCellsPerEdge;
  for (auto _ : state) {
    int cells = 0;
    for (double x = -50.0; x < 50.0; x += edge) {
      for (double y = -50.0; y < 50.0; y += edge) {
        const double lo[3] = {x, y, -0.5 * edge}, hi[3] = {x + edge, y + edge, 0.5 * edge};
        benchmark::DoNotOptimize(verrandor::BorderPotentialRange(*root->layout, lo, hi, 1e-9 * edge * edge));
        ++cells;
      }
    }
    state.counters["cells"] = cells;
  }
}

// The potential at points within the border band (10) of the plane, where the band test cannot
// spare the exact sum.
void BM_BorderPotentialInPlaneBand(benchmark::State& state) {
  std::unique_ptr<BorderFieldNode> root;
  verrandor::BuildBorderField(root, {}, 0, PlaneEdges(), 1);
  const std::vector<Point3> points = PlanePoints(10.0f);
  size_t next = 0;
  for (auto _ : state) {
    double sum = 0.0;
    verrandor::QueryBorderPotential(*root, points[next], sum);
    benchmark::DoNotOptimize(sum);
    next = (next + 1) % points.size();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BorderFieldBuild)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BorderFieldQueryAnywhere)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BorderFieldQueryNearBorder)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BorderFieldTreeWalkAnywhere)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BorderFieldTreeWalkNearBorder)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BorderFieldPotentialAnywhere)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BorderFieldPotentialNearBorder)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BorderBandTestAnywhere)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_BorderDensityOnPlane)->Arg(0)->Arg(1);
BENCHMARK(BM_BorderRangeGridOnPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BorderPotentialInPlaneBand);

}  // namespace
