#pragma once
// Helpers of the viewport tests of the scatter object: a scatter object whose preview set is
// written by hand over a box source, viewed from the top, and what its graphics window
// recorded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/verrandor_params.h"
#include "host/inode.h"
#include "host/iparamb2.h"
#include "host/mtl.h"
#include "host/primitive_objects.h"
#include "host/viewexp.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"
#include "support/fresh_host.h"

namespace verrandor::display_test {

// A material whose sub-material n has the diffuse colour (n / 10, 0.5, 1 - n / 10).
class MaterialPerId : public Mtl {
 public:
  Color GetDiffuse(int mtlNum, BOOL) override {
    return Color(0.1f * static_cast<float>(mtlNum), 0.5f, 1.0f - 0.1f * static_cast<float>(mtlNum));
  }
};

inline PreviewInstance Record(const Matrix3& tm, int32_t seed = 0, int32_t source = 0,
                              Color color = Color(0.36f, 0.36f, 0.36f)) {
  PreviewInstance record;
  record.tm = tm;
  record.seed = seed;
  record.sourceIndex = source;
  record.color[0] = color.r;
  record.color[1] = color.g;
  record.color[2] = color.b;
  return record;
}

// A top view of 200 x 200 pixels over the world square -50..50: world (x, y) shows at pixel
// (100 + 2x, 100 - 2y). The scatter object sits at the origin, on, previewing always; its
// entry 0 is a 2 x 2 x 2 box standing on z = 0 with a red wire colour.
class ScatterDisplayTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    core->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    view.SetWindowSize(200, 200);
    view.SetAxisView(AxisView::kTop, Point3(), 100.0f);
    gw = view.getGW();
    gw->RecordPrimitives(true);

    auto* box = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
    for (BoxParam side : {kBoxLength, kBoxWidth, kBoxHeight})
      box->GetParamBlock(0)->SetValue(side, 0, 2.0f);
    source = core->CreateObjectNode(box);
    source->SetWireColor(0x0000FF);

    scatter = new Verrandor(1);
    node = core->CreateObjectNode(scatter);
    scatter->cachedIsOn = 1;
    scatter->cachedPreviewMode = kPreviewAlways;
    scatter->cachedDummySize = 10.0f;
    scatter->previewDirty = false;
    ScatterSourceEntry& entry = scatter->sourceEntries[0];
    entry.node = source;
    entry.object = box;
    entry.deformBox = Box3(Point3(-1, -1, 0), Point3(1, 1, 2));
    entry.boxCentre = Point3(0, 0, 1);
  }

  void SetRecords(const std::vector<PreviewInstance>& records) {
    const auto count = static_cast<int32_t>(records.size());
    scatter->previewInstances = AllocateRecords<PreviewInstance>(count);
    std::uninitialized_copy(records.begin(), records.end(), scatter->previewInstances.get());
    scatter->previewCount = scatter->previewCapacity = count;
  }
  void SetPreviewType(int type) { scatter->pblock->SetValue(kPreviewType, 0, type); }

  // What the window recorded, of one kind.
  std::vector<DrawnPrimitive> Recorded(DrawnPrimitive::Kind kind) const {
    std::vector<DrawnPrimitive> found;
    for (const DrawnPrimitive& drawn : gw->Recorded())
      if (drawn.kind == kind) found.push_back(drawn);
    return found;
  }
  int Display() {
    gw->ClearRecorded();
    return scatter->Display(0, node, &view, 0);
  }
  // The pixel of a world point in the top view.
  static IPoint2 PixelOf(const Point3& world) {
    return IPoint2(static_cast<int>(std::lround(100 + 2 * world.x)),
                   static_cast<int>(std::lround(100 - 2 * world.y)));
  }
  // A click at a pixel: whether the scatter object was hit.
  bool ClickAt(IPoint2 pixel) {
    view.ClearSubObjHitList();
    return scatter->HitTest(0, node, HITTYPE_POINT, 0, 0, &pixel, &view) != 0;
  }

  Interface* core = GetCOREInterface();
  ViewExp view;
  GraphicsWindow* gw = nullptr;
  INode* source = nullptr;
  INode* node = nullptr;
  Verrandor* scatter = nullptr;
};

}  // namespace verrandor::display_test
