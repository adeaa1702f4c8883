// The undo records of painted instances on a painter holding 100,000 instances: one undo and
// one redo of a paint stroke that added 1,000 instances, and of an erase stroke that removed
// 1,000, through the host's undo system.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/hold.h"
#include "host/interface.h"
#include "paint/add_modifier.h"
#include "paint/erase_modifier.h"
#include "paint/verrandor_painter.h"

namespace {

using namespace verrandor;

constexpr int kPainted = 100000;
constexpr int kStroke = 1000;

// A painter (not in the scene) with kPainted instances on a grid, of a source entry without a
// node: their sets are empty, so the stroke accepts every candidate.
std::unique_ptr<VerrandorPainter> PainterWithInstances() {
  auto painter = std::make_unique<VerrandorPainter>();
  std::unique_ptr<PaintedInstance[]> array(new PaintedInstance[kPainted]);
  for (int i = 0; i < kPainted; ++i) {
    array[i].tm = TransMatrix(Point3(3.0f * (i % 316), 3.0f * (i / 316), 0));
    array[i].random = i;
  }
  painter->SetInstances(std::move(array), kPainted);
  return painter;
}

void UndoRedo(benchmark::State& state, VerrandorPainter& painter) {
  for (auto _ : state) {
    theHold.Undo();
    theHold.Redo();
    benchmark::DoNotOptimize(painter.instanceCount);
  }
  state.counters["instances"] = painter.instanceCount;
}

void BM_UndoRedoPaintStroke(benchmark::State& state) {
  theHold.ResetAll();
  auto painter = PainterWithInstances();
  pendingModifier = new AddModifier(painter.get());
  for (int i = 0; i < kStroke; ++i) {
    PaintedInstance candidate;
    candidate.tm = TransMatrix(Point3(1.5f * i, -10, 0));
    pendingModifier->AddInstance(candidate);
  }
  CommitPendingModifier(kPaintingStepName);
  UndoRedo(state, *painter);
  theHold.ResetAll();
}
BENCHMARK(BM_UndoRedoPaintStroke)->Unit(benchmark::kMillisecond);

void BM_UndoRedoEraseStroke(benchmark::State& state) {
  theHold.ResetAll();
  auto painter = PainterWithInstances();
  pendingModifier = new EraseModifier(painter.get());
  // Marked along a path that crosses the array out of order.
  for (int i = 0; i < kStroke; ++i) pendingModifier->MarkErased((i * 7919) % kPainted);
  CommitPendingModifier(kErasingStepName);
  UndoRedo(state, *painter);
  theHold.ResetAll();
}
BENCHMARK(BM_UndoRedoEraseStroke)->Unit(benchmark::kMillisecond);

}  // namespace
