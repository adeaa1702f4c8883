// ComposeInstanceTransform per candidate, as the engine calls it: the comparison scene's
// settings (random rotation about all axes, nothing else), and the normal alignment on a flat
// surface (one normal) and on a curved one (a new normal for every candidate).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/instance_transform.h"

namespace {

using verrandor::TransformSettings;

enum Surface { kRandomRotationOnly = 0, kNormalOnFlat = 1, kNormalOnCurved = 2 };

void ComposeTransform(benchmark::State& state) {
  constexpr float kPi = std::numbers::pi_v<float>;
  TransformSettings settings;
  settings.randomRotate = {kPi, kPi, kPi};
  const auto surface = static_cast<Surface>(state.range(0));
  if (surface != kRandomRotationOnly) settings.useNormal = 1.0f;
  const verrandor::FixedRotations fixed = verrandor::PrepareFixedRotations(settings, false);
  const verrandor::BorderSettings border;
  const verrandor::NoTransformLookups lookups;

  // The curved surface: normals around a sphere's upper half.
  std::vector<Point3> normals;
  for (int i = 0; i < 1024; ++i) {
    const float a = 0.37f * static_cast<float>(i), b = 0.0011f * static_cast<float>(i);
    normals.push_back(
        surface == kNormalOnCurved
            ? Normalize(Point3(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)))
            : Normalize(Point3(0.1f, 0.2f, 1.0f)));
  }
  verrandor::InstanceTransformInputs inputs;
  inputs.position = {1, 2, 0};
  inputs.scale = 0.8f;
  RandGenerator random;
  random.srand(7);
  size_t i = 0;
  for (auto _ : state) {
    inputs.normal = normals[i++ & 1023];
    benchmark::DoNotOptimize(
        verrandor::ComposeInstanceTransform(settings, fixed, border, inputs, random, lookups));
  }
}
BENCHMARK(ComposeTransform)
    ->ArgName("surface")
    ->Arg(kRandomRotationOnly)
    ->Arg(kNormalOnFlat)
    ->Arg(kNormalOnCurved);

}  // namespace
