/*
 * Turns a host scene into an image in nested phases. Starting a render walks the scene's nodes and
 * collects render instances, starting a frame has those instances compile their geometry and
 * commits it to the ray server, and tracing sends packets of camera rays to that server and shades
 * the hits. Ending a frame or a render undoes the matching start. The instance and render object
 * lists last for a whole render, while the frame data, shared with the core by pointer, is
 * refreshed for each frame.
 */
#include "vray/vray_renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "vray/embree_ray_server.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/scene_graph.h"
#include "host_geometry_instance.h"
#include "trace/lights.h"
#include "trace/tile_tracer.h"
#include "vray/ray_context.h"
#include "vray/ray_server.h"
#include "vray/vrender_object.h"

namespace VUtils {

VRayRenderer::VRayRenderer(const RenderSettings& renderSettings)
    : settings(renderSettings), rayServer(std::make_unique<EmbreeRayServer>()),
      vrayCore(std::make_unique<VRayCore>(rayServer.get(), &frameData)) {
  frameData.light = settings.light;
  // An empty or reversed interval, such as open 0 and close 0, leaves the frame data's own shutter
  // values in place.
  if (settings.shutterClose > settings.shutterOpen) {
    frameData.shutterOpen = settings.shutterOpen;
    frameData.shutterClose = settings.shutterClose;
  }
}

namespace {
// One flag for the whole process, not one per renderer. Relaxed order is enough for the flag's own
// value, but reading it does not make other data written before it visible.
std::atomic<bool> frameHasMotionBlur{false};
}  // namespace

bool FrameHasMotionBlur() { return frameHasMotionBlur.load(std::memory_order_relaxed); }
void SetFrameHasMotionBlur(bool on) { frameHasMotionBlur.store(on, std::memory_order_relaxed); }

// An open frame is closed first, because frameEnd still calls the instances that renderEnd
// deletes.
VRayRenderer::~VRayRenderer() {
  if (frameOpen) frameEnd();
  renderEnd();
}

void VRayRenderer::addNode(INode* node, TimeValue t) {
  Object* object = node->EvalWorldState(t).obj;
  if (object == nullptr) return;
  // The ID is the index the instance is about to take in the list: with three instances stored,
  // the next gets 3. A node that yields no instance uses up no ID.
  const int renderID = static_cast<int>(instances.size());
  if (auto* renderObject = static_cast<VRenderObject*>(object->GetInterface(VRENDER_OBJECT_INTERFACE_ID))) {
    renderObject->init(ObjectState(object), node, vrayCore.get());
    renderObject->renderBegin(t, vrayCore.get());
    renderObjects.push_back(renderObject);
    // With a null instance the render object still stays in its own list, so it keeps getting the
    // frame calls and its renderEnd.
    if (VRenderInstance* instance = renderObject->newRenderInstance(node, vrayCore.get(), renderID))
      instances.push_back({instance, renderObject, object});
    return;
  }
  if (object->SuperClassID() != GEOMOBJECT_CLASS_ID) return;
  auto* instance = new HostGeometryInstance;
  instance->init(nullptr, node, vrayCore.get(), renderID);
  instances.push_back({instance, nullptr, object});
}

void VRayRenderer::renderBegin(TimeValue t) {
  // Releases what an earlier render left, so starting twice in a row does not pile up instances.
  renderEnd();
  Interface* core = GetCOREInterface();
  const bool renderHidden = core->GetRendHidden() != FALSE;
  core->Scene().ForEachNode([&](INode* node) {
    if (node->Renderable() && (!node->IsHidden(0, TRUE) || renderHidden)) addNode(node, t);
  });
  // Runs only after the walk, when the instance list is complete.
  for (const Instance& entry : instances) entry.instance->renderBegin(t, vrayCore.get());
}

namespace {
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Camera rays through the ray server: each hit is shaded through its shading interfaces, each
// miss sees the sky.
class CoreShader final : public trace::PacketShader {
 public:
  explicit CoreShader(VRayCore& core) : core(core) {}
  void shade(int threadIndex, const trace::Ray* rays, int count, Color* colours) override {
    RSRayPacket packet;
    packet.count = count;
    for (int i = 0; i < count; ++i) {
      packet.rays[i].p = rays[i].origin;
      packet.rays[i].dir = rays[i].dir;
      packet.rays[i].tmin = rays[i].tmin;
      packet.rays[i].tmax = rays[i].tmax;
      packet.rays[i].time = rays[i].time;
    }
    core.getRayServer()->findIntersections(packet);
    for (int i = 0; i < count; ++i) colours[i] = ShadeRay(threadIndex, packet.rays[i], packet.isData[i]);
  }

 private:
  Color ShadeRay(int threadIndex, const RSRay& ray, const IntersectionData& isData) {
    // A hit without shading data is treated like a miss and takes the sky colour along the ray.
    if (ray.primitive == nullptr || isData.sb == nullptr) return trace::SkyColor(core.getFrameData()->light, ray.dir);
    VRayContext rc(&core, threadIndex, core.getFrameData()->t);
    rc.setHit(ray, isData);
    isData.sb->shade(rc);
    return rc.out.c;
  }
  VRayCore& core;
};
}  // namespace

bool VRayRenderer::frameBegin(TimeValue t, std::string& error) {
  // Camera rays the ray tracer cannot take are refused before anything of the frame is made.
  double reach = 0.0;
  // Returning here leaves frameOpen false, so a following frameEnd does nothing.
  if (!trace::CameraRayReach(settings.camera, settings.width, settings.height, reach, error)) return false;
  rayServer->setRayOriginReach(reach);
  const auto start = std::chrono::steady_clock::now();
  // Set before the geometry is built, so that frameEnd also cleans up when the commit fails.
  frameOpen = true;
  frameData.t = t;
  // Published before the begin calls below, so that code they run can already ask for it.
  SetFrameHasMotionBlur(frameData.motionBlur());
  for (VRenderObject* renderObject : renderObjects) renderObject->frameBegin(t, vrayCore.get());
  for (const Instance& entry : instances) entry.instance->frameBegin(t, vrayCore.get());
  // A separate loop: every instance has begun the frame before the first one compiles its
  // geometry.
  for (const Instance& entry : instances) entry.instance->compileGeometry(vrayCore.get());
  const double assembly = SecondsSince(start);
  const auto sceneStart = std::chrono::steady_clock::now();
  const bool built = rayServer->commit(error);
  // Filled in even when the commit failed; the trace time stays 0 until traceImage sets it.
  statistics = FrameStatistics{rayServer->leafCount(), rayServer->sharedMeshCount(), assembly, SecondsSince(sceneStart), 0.0};
  return built;
}

void VRayRenderer::traceImage(RenderImage& image) {
  const auto start = std::chrono::steady_clock::now();
  // A setting of 0 or less means one thread per processor, and the count handed on is never below
  // 1.
  const int threads = settings.threads > 0 ? settings.threads : NumberOfProcessors();
  trace::TileSettings tiles;
  tiles.width = settings.width;
  tiles.height = settings.height;
  tiles.camera = settings.camera;
  tiles.subdivs = settings.subdivs;
  tiles.threads = std::max(threads, 1);
  tiles.progress = settings.progress;
  // Ticks become a frame number: tick 320 at 160 ticks per frame is frame 2.
  tiles.frame = frameData.t / GetTicksPerFrame();
  tiles.motionBlur = frameData.motionBlur();
  CoreShader shader(*vrayCore);
  trace::TraceTiles(tiles, shader, image);
  statistics.traceSeconds = SecondsSince(start);
}

// Closes in the reverse order of frameBegin: ray server, instances, then render objects. A second
// call returns at once.
void VRayRenderer::frameEnd() {
  if (!frameOpen) return;
  rayServer->endFrame();
  for (const Instance& entry : instances) entry.instance->frameEnd(vrayCore.get());
  for (VRenderObject* renderObject : renderObjects) renderObject->frameEnd(vrayCore.get());
  frameOpen = false;
  SetFrameHasMotionBlur(false);
}

bool VRayRenderer::renderFrame(TimeValue t, RenderImage& image, std::string& error) {
  const bool built = frameBegin(t, error);
  if (built) traceImage(image);
  // Called on failure too; it cleans up after a failed commit and does nothing after a refused
  // camera.
  frameEnd();
  return built;
}

// Every instance gets its renderEnd before any is deleted. An instance made by a render object
// goes back to that object, while one allocated in addNode is deleted here, so the render objects
// must still be usable until the first list is empty. With both lists empty nothing happens, which
// lets renderBegin and the destructor call it freely.
void VRayRenderer::renderEnd() {
  for (const Instance& entry : instances) entry.instance->renderEnd(vrayCore.get());
  for (const Instance& entry : instances) {
    if (entry.renderObject)
      entry.renderObject->deleteRenderInstance(entry.instance);
    else
      delete entry.instance;
  }
  instances.clear();
  for (VRenderObject* renderObject : renderObjects) renderObject->renderEnd(vrayCore.get());
  renderObjects.clear();
}

int VRayRenderer::leafCount() const { return rayServer->leafCount(); }
int VRayRenderer::sharedMeshCount() const { return rayServer->sharedMeshCount(); }

}  // namespace VUtils
