// A reference target with n dependents, as one source object shared by the n nodes that
// "Generate Objects" makes: the makers referencing it one after the other, telling them all of
// a change, releasing it in the order they referenced it (as a scene's nodes are deleted), and
// destroying the target while they all still reference it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/ref.h"

namespace {

class Maker : public ReferenceMaker {
 public:
  ~Maker() override { DeleteAllRefs(); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return target; }
  void SetReference(int, RefTargetHandle t) override { target = t; }
  RefTargetHandle target = nullptr;
};

// Owned by the benchmark, not by its dependents.
class Target : public ReferenceTarget {
 protected:
  bool DeleteWhenUnreferenced() const override { return false; }
};

enum Step { kReference = 0, kNotify = 1, kReleaseInOrder = 2, kDestroyTarget = 3 };

void Dependents(benchmark::State& state) {
  const auto step = static_cast<Step>(state.range(0));
  const auto n = static_cast<size_t>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<Target>();
    std::vector<std::unique_ptr<Maker>> makers(n);
    for (auto& maker : makers) maker = std::make_unique<Maker>();
    if (step == kReference) state.ResumeTiming();
    for (auto& maker : makers) maker->ReplaceReference(0, target.get());
    if (step == kReference) state.PauseTiming();

    if (step == kNotify) state.ResumeTiming();
    target->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    if (step == kNotify) state.PauseTiming();

    if (step == kReleaseInOrder) {
      state.ResumeTiming();
      makers.clear();
      state.PauseTiming();
    } else if (step == kDestroyTarget) {
      state.ResumeTiming();
      target.reset();
      state.PauseTiming();
    }
    makers.clear();
    target.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

BENCHMARK(Dependents)
    ->ArgNames({"step", "n"})
    ->ArgsProduct({{kReference, kNotify, kReleaseInOrder, kDestroyTarget}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
