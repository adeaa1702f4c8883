// Redraws of a scatter object's preview in a perspective viewport looking over a 1000 x 1000
// plane: 10^5 box previews; 10^5 point clouds sharing a 10^6-point budget (Preview_Point_Count
// 10 in a perspective view); and a click on the box previews (a hit test that draws them all in
// pick mode). The preview sets are computed once, before timing; a redraw clears the picture
// and draws the icon and the preview. Counters: segments or points drawn per redraw.
//
// Argument: the window width in pixels (16:9). At 1280 the picture (7 MB with its depths)
// leaves the caches, at 320 it stays in them: the difference is the stand-in's rasteriser
// waiting for memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "engine/verrandor_params.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/primitive_objects.h"
#include "host/viewexp.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"

namespace {

using namespace verrandor;

constexpr int kInstances = 100000;

struct PreviewScene {
  ViewExp view;
  Verrandor* scatter = nullptr;
  INode* node = nullptr;

  PreviewScene(int previewType, int width) {
    Interface* core = GetCOREInterface();
    core->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    auto* plane = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID));
    plane->GetParamBlock(0)->SetValue(kPlaneWidth, 0, 1000.0f);
    plane->GetParamBlock(0)->SetValue(kPlaneLength, 0, 1000.0f);
    auto* sphere = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kSphereObjectClassID));
    sphere->GetParamBlock(0)->SetValue(kSphereRadius, 0, 3.0f);
    scatter = new Verrandor();
    node = core->CreateObjectNode(scatter);
    IParamBlock2* params = scatter->pblock;
    params->SetValue(kNodeMesh, 0, core->CreateObjectNode(plane));
    params->SetValue(kScatterObjectsNodeList, 0, core->CreateObjectNode(sphere), 0);
    params->SetValue(kCount, 0, kInstances);
    params->SetValue(kPreviewCount, 0, kInstances);
    params->SetValue(kPreviewType, 0, previewType);
    params->SetValue(kPreviewPointCount, 0, 10.0f);
    params->SetValue(kBaseScale, 0, 200.0f, 0);
    params->SetValue(kBaseScale, 0, 200.0f, 1);
    scatter->ObjectValidity(0);
    Interval valid = FOREVER;
    ComputePreviewInstances(*scatter, 0, valid);
    scatter->previewDirty = false;

    // From the front, above, 45 degrees across.
    view.SetWindowSize(width, width * 9 / 16);
    const float tilt = std::numbers::pi_v<float> / 3;
    view.SetPerspectiveView(RotateXMatrix(tilt) * TransMatrix(Point3(0, -1100, 650)),
                            std::numbers::pi_v<float> / 4);
  }

  void Redraw() {
    view.getGW()->ClearPicture(GraphicsWindow::kBackground);
    scatter->Display(0, node, &view, 0);
  }

  // What one redraw draws, counted once by recording it.
  size_t DrawnPrimitives() {
    GraphicsWindow* gw = view.getGW();
    gw->RecordPrimitives(true);
    Redraw();
    const size_t count = gw->Recorded().size();
    gw->ClearRecorded();
    gw->RecordPrimitives(false);
    return count;
  }
};

void BM_BoxPreviewRedraw(benchmark::State& state) {
  PreviewScene scene(kPreviewBox, static_cast<int>(state.range(0)));
  state.counters["instances"] = scene.scatter->previewCount;
  state.counters["segments"] = static_cast<double>(scene.DrawnPrimitives());
  for (auto _ : state) scene.Redraw();
}
BENCHMARK(BM_BoxPreviewRedraw)->Arg(1280)->Arg(320)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PointPreviewRedraw(benchmark::State& state) {
  PreviewScene scene(kPreviewPoints, static_cast<int>(state.range(0)));
  state.counters["instances"] = scene.scatter->previewCount;
  state.counters["points"] = static_cast<double>(scene.DrawnPrimitives());
  for (auto _ : state) scene.Redraw();
}
BENCHMARK(BM_PointPreviewRedraw)->Arg(1280)->Arg(320)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoxPreviewHitTest(benchmark::State& state) {
  PreviewScene scene(kPreviewBox, static_cast<int>(state.range(0)));
  IPoint2 click(5, 5);  // a corner where nothing is: every segment is tested
  for (auto _ : state) {
    scene.view.ClearSubObjHitList();
    benchmark::DoNotOptimize(
        scene.scatter->HitTest(0, scene.node, HITTYPE_POINT, 0, 0, &click, &scene.view));
  }
}
BENCHMARK(BM_BoxPreviewHitTest)->Arg(1280)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
