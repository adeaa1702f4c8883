// The paint and erase modes on a 1,000,000-triangle surface under a painter of 100,000
// instances: the press that starts a paint stroke, one mouse move of a paint stroke (about 20
// new instances offered), and one mouse move of an erase stroke, each through the mode's mouse
// callback in an 800 x 600 top view.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_scene.h"
#include "host/hold.h"
#include "host/interface.h"
#include "host/mouse_callback.h"
#include "host/viewexp.h"
#include "paint/brush_modes.h"
#include "paint/object_modifier.h"
#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"

namespace {

using namespace verrandor;

constexpr int kPainted = 100000;

struct Scene {
  VerrandorPainter* painter = nullptr;
  HWND window = nullptr;

  // A 1000 x 1000 plane of 708 x 708 quads (1,002,528 triangles); entry 0 a box 5 wide, the
  // brush's source; the painted instances on a grid, of entry 1 (no node): they collide with
  // nothing, so a move's candidates are tested only against each other. The view shows the plane, 0.8 pixels a unit.
  Scene() {
    Interface* core = GetCOREInterface();
    INode* plane = bench_scene::MakePlaneNode(1000.0f, 708);
    INode* box = bench_scene::MakeBoxNode(5.0f);
    painter = new VerrandorPainter();
    core->CreateObjectNode(painter);
    painter->pblock->SetValue(kPainterSurfaces, 0, plane, 0);
    painter->pblock->SetValue(kPainterObjects, 0, box, 0);
    painter->pblock->SetValue(kPainterBrushRadius, 0, 50.0f);
    painter->pblock->SetValue(kPainterBrushIntensity, 0, 0.24f);
    Interval valid = FOREVER;
    painter->RebuildSourceSlots(0, valid);
    std::unique_ptr<PaintedInstance[]> array(new PaintedInstance[kPainted]);
    for (int i = 0; i < kPainted; ++i) {
      array[i].tm = TransMatrix(Point3(3.0f * (i % 316) - 474.0f, 3.0f * (i / 316) - 474.0f, 0));
      array[i].sourceIndex = 1;
      array[i].random = i;
    }
    painter->SetInstances(std::move(array), kPainted);
    ViewExp& view = core->GetActiveViewExp();
    view.SetWindowSize(800, 600);
    view.SetAxisView(AxisView::kTop, Point3(0, 0, 100), 1000.0f);
    window = view.GetHWnd();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

BrushCommandMode* Enter(BrushCommandMode* mode) {
  Scene& scene = TheScene();
  mode->Activate(scene.painter, nullptr, nullptr);
  GetCOREInterface()->SetCommandMode(mode);
  return mode;
}

void BM_PaintPress(benchmark::State& state) {
  Scene& scene = TheScene();
  BrushCommandMode* mode = Enter(GetPaintCommandMode());
  for (auto _ : state) {
    mode->proc(scene.window, MOUSE_POINT, 0, 0, IPoint2(400, 300));
    state.PauseTiming();
    mode->proc(scene.window, MOUSE_ABORT, 1, 0, IPoint2(400, 300));
    state.ResumeTiming();
  }
  GetCOREInterface()->SetCommandMode(nullptr);
}
BENCHMARK(BM_PaintPress)->Unit(benchmark::kMillisecond);

// Moves of 10 pixels along the middle of the view; a new stroke (not timed) every ten moves,
// so that a paint stroke's own instances do not fill the brush's area.
void Moves(benchmark::State& state, BrushCommandMode* mode, bool countAdded) {
  Scene& scene = TheScene();
  constexpr int kMovesPerStroke = 10;
  int x = 300, moves = 0;
  double changed = 0.0;
  auto change = [&] {
    std::vector<PendingEntry> entries;
    if (ObjectModifier* pending = scene.painter->PendingEdit()) pending->PendingInstances(entries);
    return countAdded ? static_cast<double>(entries.size()) - kPainted
                      : static_cast<double>(kPainted) - static_cast<double>(entries.size());
  };
  for (auto _ : state) {
    if (moves % kMovesPerStroke == 0) {
      state.PauseTiming();
      if (moves > 0) changed += change();
      mode->proc(scene.window, MOUSE_ABORT, 1, 0, IPoint2(x, 300));
      x = 300;
      mode->proc(scene.window, MOUSE_POINT, 0, 0, IPoint2(x, 300));
      state.ResumeTiming();
    }
    x += 10;
    mode->proc(scene.window, MOUSE_MOVE, 1, 0, IPoint2(x, 300));
    ++moves;
  }
  changed += change();
  state.counters[countAdded ? "added_per_move" : "erased_per_move"] = changed / moves;
  mode->proc(scene.window, MOUSE_ABORT, 1, 0, IPoint2(x, 300));
  GetCOREInterface()->SetCommandMode(nullptr);
}

void BM_PaintMove(benchmark::State& state) { Moves(state, Enter(GetPaintCommandMode()), true); }
BENCHMARK(BM_PaintMove)->Unit(benchmark::kMillisecond);

// The erase stroke takes the instances of the list's rows: here they are entry 0's.
void BM_EraseMove(benchmark::State& state) {
  VerrandorPainter* painter = TheScene().painter;
  for (int i = 0; i < painter->instanceCount; ++i) painter->instances[i].sourceIndex = 0;
  Moves(state, Enter(GetEraseCommandMode()), false);
  for (int i = 0; i < painter->instanceCount; ++i) painter->instances[i].sourceIndex = 1;
}
BENCHMARK(BM_EraseMove)->Unit(benchmark::kMillisecond);

}  // namespace
