// A frame of the renderer over a database the geometry shader filled through the translation:
// a mesh source and a proxy source, each placed where its record says.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "host/iparamb2.h"
#include "host/units.h"
#include "mr/binary_proxy.h"
#include "mr/frame_renderer.h"
#include "mr/proxy_object.h"
#include "noctivane_test_support.h"
#include "trace/lights.h"

namespace {

using namespace noctivane_test;

using TranslationRender = NoctivaneLinked;

// A render node's scene instance: the geometry shader with the render node's handle.
miTag RenderNodeInstance(INode* renderNode) {
  mi_api_function_call(mi_mem_int_strdup("VerrandorMental"));
  miInteger nodeId = static_cast<miInteger>(renderNode->GetHandle());
  Value("Node Id", miTYPE_INTEGER, &nodeId);
  const miTag function = mi_api_function_call_end(0);
  // The shader call must be complete before this begins, because the instance takes the finished
  // function's tag as its element.
  mi_api_instance_begin(mi_mem_int_strdup(("render node " + std::to_string(nodeId)).c_str()));
  return mi_api_instance_end(nullptr, function, 0);
}

TEST_F(TranslationRender, AMeshSourceAndAProxySourceBothRender) {
  RecordsProxyState& proxy = LoadRecordsProxy();
  // Comes before CreateInstance below, which looks up the proxy object by its class ids.
  RegisterMentalRayClasses(GetCOREInterface()->GetDllDir().ClassDir());
  ASSERT_TRUE(SetSystemUnit(UNITS_METERS, 1.0));

  // The mesh source: a 2 x 2 square of two triangles.
  TriObject* tri = CreateNewTriObject();
  Mesh& mesh = tri->GetMesh();
  // Corner 0 is not set below, so the square relies on vertex 0 lying at the origin.
  mesh.setNumVerts(4);
  mesh.setVert(1, Point3(2, 0, 0));
  mesh.setVert(2, Point3(2, 2, 0));
  mesh.setVert(3, Point3(0, 2, 0));
  mesh.setNumFaces(2);
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.faces()[1].setVerts(0, 2, 3);
  INode* meshSource = GetCOREInterface()->CreateObjectNode(tri);

  // The proxy source: a 1 m square file at scale 2.
  const std::string file = (root / "square.mib").string();
  mr::BinaryProxyMesh square{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}};
  std::string error;
  ASSERT_TRUE(mr::WriteBinaryProxy(file, square, error)) << error;
  auto* proxyObject =
      static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, MENTALRAY_PROXY_CLASS_ID));
  proxyObject->GetParamBlock(0)->SetValue(kMentalRayProxyFileName, 0, HostString(file).c_str());
  proxyObject->GetParamBlock(0)->SetValue(kMentalRayProxyScale, 0, 2.0f);
  INode* proxySource = GetCOREInterface()->CreateObjectNode(proxyObject);

  // In world x the mesh covers -6 to -4 and the scaled proxy 4 to 6; both cover y from -1 to 1.
  proxy.records = {Record(meshSource, meshSource, Point3(-6, -1, 0), 1),
                   Record(proxySource, proxySource, Point3(4, -1, 0), 2)};
  // The shader reads the source's handle from the render node's name and places only that source's
  // records, so each source needs its own render node.
  RenderNodeInstance(RenderNodeNamed(std::to_string(meshSource->GetHandle())));
  RenderNodeInstance(RenderNodeNamed(std::to_string(proxySource->GetHandle())));

  mr::FrameSettings settings;
  settings.width = settings.height = 40;
  // Parallel rays make the pixel mapping linear: 20 units over 40 pixels is 2 pixels per unit,
  // with x and y running from -10 to 10.
  settings.camera.orthographic = true;
  settings.camera.orthographicWidth = 20.0f;
  settings.camera.tm.SetTrans(Point3(0, 0, 50));
  trace::RenderImage image;
  const mr::FrameReport report = mr::RenderFrame(settings, image);
  for (const mr::Message& message : mr::Messages()) ADD_FAILURE() << message.text;
  EXPECT_EQ(report.instances, 2);
  EXPECT_EQ(report.meshes, 2);
  EXPECT_EQ(report.skipped, 0);

  // All orthographic rays share the direction straight down, so one sky colour serves for every
  // background pixel.
  const Color sky = trace::SkyColor(trace::SkyLight{}, trace::Vector(0, 0, -1));
  auto isSky = [&](float x, float y) {
    // Rows count downward, hence the flipped y: (5, 0) reads column 30, row 20.
    const Color c = image.at(static_cast<int>((x + 10.0f) * 2.0f), static_cast<int>((10.0f - y) * 2.0f));
    return std::abs(c.r - sky.r) < 1e-4f && std::abs(c.g - sky.g) < 1e-4f && std::abs(c.b - sky.b) < 1e-4f;
  };
  // The first two points hit the squares, and (5, 0) would show sky if the proxy's scale were
  // ignored. The others lie half a unit past an edge, between the squares and above the mesh.
  const struct {
    float x, y;
    bool sky;
  } cases[] = {{-5, 0, false}, {5, 0, false}, {-3.5f, 0, true}, {6.5f, 0, true}, {0, 0, true}, {-5, 5, true}};
  for (const auto& c : cases) EXPECT_EQ(isSky(c.x, c.y), c.sky) << c.x << ", " << c.y;
}

}  // namespace
