// A scene with a scatter object rendered through the V-Ray stand-in with the real object
// plug-in and connector: every instance is where its record puts it, the picture shows them
// exactly where they project, and the shared mesh table is empty before each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "host/inode.h"
#include "host/notify.h"
#include "host/render_sequence.h"
#include "host/renderer_class.h"
#include "proxy/scatter_proxy.h"
#include "scene_reader.h"
#include "support/fresh_host.h"
#include "vray/mesh_proxy_object.h"
#include "vray/ray_server.h"
#include "vray/vray_renderer.h"

namespace {

using namespace VUtils;

// Renders a small scattered scene and compares the result with the instance records that the
// object plug-in hands out. The fixture loads both plug-ins, reads the scene from JSON and sets up
// a 64 by 48 picture; Records then gives the expected placements and Render gives the picture. One
// test shoots rays at the instances, one compares pictures with and without the scatter object,
// and one watches the mesh samples between frames. Tests that drive the renderer by hand must also
// send the render notifications that belong to each step.
constexpr int kLumivanePrimitiveType = 0x20028961;

// Small crates scattered on a ground plane, kept apart by collisions; the crate itself sits
// far below the view.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Ground", "object": {"type": "plane", "length": 100, "width": 100},
   "material": {"diffuse": [0.3, 0.6, 0.3]}},
  {"name": "Crate", "position": [0, 0, -500], "object": {"type": "box", "length": 4, "width": 4, "height": 4},
   "material": {"diffuse": [0.8, 0.2, 0.1]}},
  {"name": "Scatter", "object": {"class": "Verrandor", "params": {
    "Node_Mesh": "Ground", "ScatterObjectsNodeList": ["Crate"], "Count": 40, "Seed": 7,
    "GenerateCollisions": true, "ReceiveCollisions": true, "Collision_Radius": 150}}}
]})";

// The object plug-in's exports, looked up by name in its module. The calls build on each other:
// calculate fills the records, count and records read them, and release ends their use.
struct ProxyInterface {
  CalculateScatterProxyProc calculate;
  GetScatterProxyCountProc count;
  GetScatterProxyProc records;
  FreeScatterProxyProc release;
  GetObjectMeshSampleProc meshSample;
};

class ScatterRender : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    Install(VERRANDOR_PLUGIN_FILE, "Verrandor.dlo", "plugins");
    Install(VRAY_CONNECTOR_FILE, VRAY_CONNECTOR_NAME);
    DllDir& dir = GetCOREInterface()->GetDllDir();
    ASSERT_TRUE(dir.LoadDllsFromDir(HostString((root / "plugins").string()).c_str(), _M("*.dlo")));
    // Added before the start-up broadcast, which is when the object plug-in looks for a renderer
    // and loads the matching connector.
    dir.ClassDir().AddClass(&vray);
    RegisterVRayClasses(dir.ClassDir());
    BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
    ASSERT_EQ(dir.Count(), 2) << "the connector did not load";
    // Index 0 is the object plug-in because it was loaded first; the connector it loaded follows
    // at index 1.
    const HMODULE module = dir[0].GetHandle();
    proxy = {reinterpret_cast<CalculateScatterProxyProc>(GetProcAddress(module, "calculateScatterProxy")),
             reinterpret_cast<GetScatterProxyCountProc>(GetProcAddress(module, "getScatterProxyCount")),
             reinterpret_cast<GetScatterProxyProc>(GetProcAddress(module, "getScatterProxy")),
             reinterpret_cast<FreeScatterProxyProc>(GetProcAddress(module, "freeScatterProxy")),
             reinterpret_cast<GetObjectMeshSampleProc>(GetProcAddress(module, "getObjectMeshSample"))};
    const std::string scene = (root / "scene.json").string();
    std::ofstream(scene) << kScene;
    std::string error;
    ASSERT_TRUE(ReadSceneFile(scene, error)) << error;
    // The object plug-in makes render nodes of the V-Ray connector's class.
    GetCOREInterface()->SetCurrentRendererClass(kVRayRendererClassID);
    settings.width = 64;
    settings.height = 48;
    settings.subdivs = 1;
    settings.camera = RenderCamera::LookAt(Point3(0, -110, 70), Point3(0, 0, 0), 0.8f);
  }
  void TearDown() override {
    // The class directory holds the address of the member vray, so the host is reset here, while
    // the fixture still exists.
    host_testing::ResetHost();
    FreshHost::TearDown();
  }

  // The records of the render set at t, as a connector reads them.
  std::vector<ScatterProxy> Records(TimeValue t) {
    proxy.calculate(t);
    // The records are copied out before release, so callers may keep them through later renders.
    std::vector<ScatterProxy> records(proxy.records(), proxy.records() + proxy.count());
    proxy.release();
    BroadcastNotification(NOTIFY_POST_RENDERFRAME);
    return records;
  }
  RenderImage Render() {
    VRayRenderer renderer(settings);
    RenderImage image;
    std::string error;
    RenderSequenceSteps steps;
    steps.begin = [&](const RendParams&) {
      renderer.renderBegin(0);
      return true;
    };
    steps.frame = [&](TimeValue t) { return renderer.renderFrame(t, image, error); };
    steps.end = [&] { renderer.renderEnd(); };
    // Runs a sequence with the single time 0: begin, one frame, end. A failure is reported with
    // the renderer's message, and the image is returned all the same.
    EXPECT_TRUE(RunRenderSequence({0}, steps)) << error;
    return image;
  }

  HostRendererClassDesc vray{_M("V-Ray Adv 2.30.01"), kVRayRendererClassID};
  ProxyInterface proxy{};
  RenderSettings settings;
};

// The crate's box in its own space.
const Box3 kCrate(Point3(-2, -2, 0), Point3(2, 2, 4));

TEST_F(ScatterRender, ARayAtEachInstancesCentreFromAboveHitsThatInstance) {
  const std::vector<ScatterProxy> records = Records(0);
  // Collisions may drop some of the 40 requested instances, so only a lower bound is asked for; it
  // keeps the loop below from passing on an empty set.
  ASSERT_GE(records.size(), 10u);
  VRayRenderer renderer(settings);
  BroadcastNotification(NOTIFY_PRE_RENDER);
  renderer.renderBegin(0);
  std::string error;
  ASSERT_TRUE(renderer.frameBegin(0, error)) << error;
  // The instances, the ground and the crate itself; the instances share one mesh.
  EXPECT_EQ(renderer.leafCount(), static_cast<int>(records.size()) + 2);
  // One mesh shared by all instances, one for the ground and one for the crate.
  EXPECT_EQ(renderer.sharedMeshCount(), 3);
  for (const ScatterProxy& record : records) {
    // The box's centre is (0, 0, 2) in the crate's own space, and the record's matrix takes it
    // into the world.
    const Point3 centre = kCrate.Center() * record.tm;
    RSRay ray;
    // Starts 50 units above the centre and goes straight down, so the ray meets the instance
    // before the ground.
    ray.p = DVector(centre.x, centre.y, centre.z + 50);
    ray.dir = Vector(0, 0, -1);
    IntersectionData isData;
    ASSERT_TRUE(renderer.core().getRayServer()->findIntersection(ray, isData));
    // The type tells an instance made by the connector from the ground or the crate, and has to be
    // checked before the owner is cast below.
    ASSERT_EQ(TopLevelPrimitive(ray.primitive)->type(), kLumivanePrimitiveType);
    const auto& entry = *static_cast<StaticMeshInterfacePrimitive*>(ray.primitive->owner);
    const Point3 at = entry.getTransform().offs.toVector();
    EXPECT_EQ(at, record.tm.GetTrans());
    EXPECT_EQ(entry.getTransform().m[0], record.tm.GetRow(0));
  }
  renderer.frameEnd();
  BroadcastNotification(NOTIFY_POST_RENDERFRAME);
  renderer.renderEnd();
  BroadcastNotification(NOTIFY_POST_RENDER);
}

// Where the ray through a pixel's centre meets an instance's box: inside (by a margin),
// outside (by a margin) or on its edge.
enum class Coverage { Outside, Edge, Inside };

// Moves the ray into the box's own space, where the box is aligned to the axes, and intersects the
// ranges of the ray parameter between each pair of faces. The direction is not normalised again,
// which does no harm because only the order and sign of the parameters matter. For the z faces 0
// and 4, an origin at z = 10 and a direction of -1 give 10 and 6, swapped to the range 6 to 10.
Coverage RayAgainstBox(const Point3& origin, const Point3& dir, const Matrix3& tm, const Box3& box) {
  const Matrix3 toObject = Inverse(tm);
  const Point3 o = origin * toObject, d = toObject.VectorTransform(dir);
  auto hits = [&](float grow) {
    double near = -1e30, far = 1e30;
    for (int a = 0; a < 3; ++a) {
      const double lo = box.pmin[a] - grow, hi = box.pmax[a] + grow;
      // A ray parallel to this pair of faces would divide by almost zero; it misses if it starts
      // outside them, and otherwise this axis sets no limit.
      if (std::fabs(d[a]) < 1e-12) {
        if (o[a] < lo || o[a] > hi) return false;
        continue;
      }
      double t0 = (lo - o[a]) / d[a], t1 = (hi - o[a]) / d[a];
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
    }
    // The ranges must overlap, and far > 0 drops boxes that lie wholly behind the origin.
    return near <= far && far > 0;
  };
  // Hitting even the shrunken box is Inside, and missing even the grown one is Outside. What lies
  // between is Edge, where rounding could decide either way.
  if (hits(-1e-3f)) return Coverage::Inside;
  return hits(1e-3f) ? Coverage::Edge : Coverage::Outside;
}

TEST_F(ScatterRender, ThePictureDiffersFromTheSceneWithoutScatterExactlyWhereInstancesProject) {
  settings.light.sunColor = Color(0, 0, 0);  // no shadows: instances change only their own pixels
  const std::vector<ScatterProxy> records = Records(0);
  const RenderImage with = Render();
  // Hides only the scatter object; the ground and the crate stay, so the two pictures can differ
  // only through the instances.
  GetCOREInterface()->GetINodeByName(_M("Scatter"))->Hide(TRUE);
  const RenderImage without = Render();

  const RenderCamera& camera = settings.camera;
  // The field of view spans the width, so the height is scaled by 48/64: at 0.8 the halves are
  // about 0.423 and 0.317.
  const float halfWidth = std::tan(camera.fov * 0.5f), halfHeight = halfWidth * 48.0f / 64.0f;
  int inside = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // Goes through the pixel's centre, with row 0 at the top and the camera looking along its
      // own -z. Pixel (0, 0) lies at -0.984 of the half width and 0.979 of the half height.
      const Point3 dir = camera.tm.VectorTransform(Point3((2.0f * (x + 0.5f) / 64.0f - 1.0f) * halfWidth,
                                                           (1.0f - 2.0f * (y + 0.5f) / 48.0f) * halfHeight, -1.0f))
                             .Normalize();
      // The enumerators rise from Outside to Inside, so the maximum over all records is the
      // strongest coverage any instance gives this pixel.
      Coverage coverage = Coverage::Outside;
      for (const ScatterProxy& record : records)
        coverage = std::max(coverage, RayAgainstBox(camera.tm.GetTrans(), dir, record.tm, kCrate));
      const size_t i = static_cast<size_t>(y) * 64 + static_cast<size_t>(x);
      // Edge pixels fall through both branches and are not compared.
      if (coverage == Coverage::Inside) {
        ++inside;
        EXPECT_FALSE(with.pixels[i] == without.pixels[i]) << "pixel " << x << ", " << y << " shows no instance";
      } else if (coverage == Coverage::Outside) {
        EXPECT_TRUE(with.pixels[i] == without.pixels[i]) << "pixel " << x << ", " << y << " changed";
      }
    }
  // Guards against a view that shows hardly any instance, in which the check for changed pixels
  // would prove little.
  EXPECT_GT(inside, 20);
}

TEST_F(ScatterRender, TheMeshSampleTableIsEmptyBeforeTheNextFrameBegins) {
  const std::vector<ScatterProxy> records = Records(0);
  VRayRenderer renderer(settings);
  BroadcastNotification(NOTIFY_PRE_RENDER);
  renderer.renderBegin(0);
  for (TimeValue t : {0, 160, 320}) {
    std::string error;
    ASSERT_TRUE(renderer.frameBegin(t, error)) << error;
    // The sample must be there while the frame is open, or finding none afterwards would say
    // nothing about clearing.
    EXPECT_NE(proxy.meshSample(records[0].object, records[0].animSample), nullptr) << "frame " << t;
    renderer.frameEnd();
    BroadcastNotification(NOTIFY_POST_RENDERFRAME);
    // Asked after both frameEnd and the frame's notification, and for every record, so no sample
    // may survive into the next frame's begin.
    for (const ScatterProxy& record : records)
      ASSERT_EQ(proxy.meshSample(record.object, record.animSample), nullptr) << "after frame " << t;
  }
  renderer.renderEnd();
  BroadcastNotification(NOTIFY_POST_RENDER);
}

}  // namespace
