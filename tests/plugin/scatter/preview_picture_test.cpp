// A preview picture of a small scene, as the host draws its viewport: the box previews show
// where the instances project, and nothing red shows anywhere else.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/verrandor_params.h"
#include "host/inode.h"
#include "host/iparamb2.h"
#include "host/png_image.h"
#include "host/primitive_objects.h"
#include "host/viewexp.h"
#include "host/viewport_redraw.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

constexpr int kSize = 200;
constexpr float kWorldWidth = 120.0f;

// The pixel of a world point in a top view of kWorldWidth units centred on the origin.
IPoint2 TopViewPixel(const Point3& p) {
  const float scale = kSize / kWorldWidth;
  return IPoint2(static_cast<int>(std::floor(kSize / 2 + p.x * scale + 0.5f)),
                 static_cast<int>(std::floor(kSize / 2 - p.y * scale + 0.5f)));
}

class PreviewPictureTest : public FreshHost {
 protected:
  Object* Make(Class_ID id) {
    return static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, id));
  }
  Interface* core = GetCOREInterface();
};

TEST_F(PreviewPictureTest, BoxPreviewsShowWhereTheInstancesProject) {
  core->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
  // A blue ground of 100 x 100 units and a red box source, hidden below it.
  Object* plane = Make(kPlaneObjectClassID);
  plane->GetParamBlock(0)->SetValue(kPlaneLength, 0, 100.0f);
  plane->GetParamBlock(0)->SetValue(kPlaneWidth, 0, 100.0f);
  INode* ground = core->CreateObjectNode(plane);
  ground->SetWireColor(0x00FF0000);
  Object* box = Make(kBoxObjectClassID);
  for (BoxParam side : {kBoxLength, kBoxWidth, kBoxHeight}) box->GetParamBlock(0)->SetValue(side, 0, 3.0f);
  INode* source = core->CreateObjectNode(box);
  source->SetNodeTM(0, TransMatrix(Point3(0, 0, -100)));
  source->SetWireColor(0x000000FF);
  source->Hide(TRUE);
  // The scatter object, its green icon in a corner of the view.
  auto* scatter = new Verrandor(2);
  INode* scatterNode = core->CreateObjectNode(scatter);
  scatterNode->SetNodeTM(0, TransMatrix(Point3(-55, 55, 0)));
  scatterNode->SetWireColor(0x0000FF00);
  IParamBlock2* params = scatter->pblock;
  params->SetValue(kNodeMesh, 0, ground);
  params->SetValue(kScatterObjectsNodeList, 0, source, 0);
  params->SetValue(kPreviewCount, 0, 30);
  params->SetValue(kDummySize, 0, 3.0f);
  params->SetValue(kUseObjectWireColor, 0, 1);

  ViewExp view;
  view.SetWindowSize(kSize, kSize);
  view.SetAxisView(AxisView::kTop, Point3(), kWorldWidth);
  RedrawViewport(view, 0);
  const std::string path = (root / "preview.png").string();
  std::string error;
  ASSERT_TRUE(view.getGW()->WritePicture(path, error)) << error;
  PngImage picture;
  ASSERT_TRUE(ReadPngFile(path, picture, error)) << error;
  ASSERT_EQ(picture.width, kSize);
  auto pixel = [&](IPoint2 at) { return &picture.rgba[4 * (at.y * kSize + at.x)]; };
  auto red = [](const uint8_t* rgba) { return rgba[0] > 100 && rgba[1] == 0 && rgba[2] == 0; };

  // The top corners of every instance's box are red; every red pixel lies on some instance's
  // footprint.
  ASSERT_EQ(scatter->previewCount, 30);
  const Box3 sourceBox = scatter->sourceEntries[0].deformBox;
  std::vector<Box3> footprints;
  for (int i = 0; i < scatter->previewCount; ++i) {
    const Matrix3& tm = scatter->previewInstances[i].tm;
    Box3 footprint;
    for (int corner = 0; corner < 8; ++corner) {
      const IPoint2 at = TopViewPixel(sourceBox[corner] * tm);
      footprint += Point3(static_cast<float>(at.x), static_cast<float>(at.y), 0);
      if (corner >= 4) {
        EXPECT_TRUE(red(pixel(at))) << "instance " << i << " corner " << corner;
      }
    }
    footprint.EnlargeBy(1.0f);
    footprints.push_back(footprint);
  }
  int redPixels = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!red(pixel(IPoint2(x, y)))) continue;
      ++redPixels;
      bool onAnInstance = false;
      for (const Box3& footprint : footprints)
        onAnInstance |= footprint.Contains(Point3(static_cast<float>(x), static_cast<float>(y), 0));
      EXPECT_TRUE(onAnInstance) << x << ", " << y;
    }
  EXPECT_GT(redPixels, 30 * 4);
  // The ground's corner and the icon's tip show in their own colours.
  const uint8_t* groundCorner = pixel(TopViewPixel(Point3(50, -50, 0)));
  EXPECT_EQ(groundCorner[2], 255);
  EXPECT_EQ(groundCorner[0], 0);
  const uint8_t* iconTip = pixel(TopViewPixel(Point3(-55 + 3, 55, 0)));
  EXPECT_EQ(iconTip[1], 255);
}

}  // namespace
}  // namespace verrandor
