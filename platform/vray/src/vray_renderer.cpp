#include "vray/vray_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "vray/embree_ray_server.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/scene_graph.h"
#include "host_geometry_instance.h"
#include "tile_tracer.h"
#include "vray/vrender_object.h"

namespace VUtils {

VRayRenderer::VRayRenderer(const RenderSettings& renderSettings)
    : settings(renderSettings), rayServer(std::make_unique<EmbreeRayServer>()),
      vrayCore(std::make_unique<VRayCore>(rayServer.get(), &frameData)) {
  frameData.light = settings.light;
}

VRayRenderer::~VRayRenderer() {
  if (frameOpen) frameEnd();
  renderEnd();
}

void VRayRenderer::addNode(INode* node, TimeValue t) {
  Object* object = node->EvalWorldState(t).obj;
  if (object == nullptr) return;
  const int renderID = static_cast<int>(instances.size());
  if (auto* renderObject = static_cast<VRenderObject*>(object->GetInterface(VRENDER_OBJECT_INTERFACE_ID))) {
    renderObject->init(ObjectState(object), node, vrayCore.get());
    renderObject->renderBegin(t, vrayCore.get());
    renderObjects.push_back(renderObject);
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
  renderEnd();
  Interface* core = GetCOREInterface();
  const bool renderHidden = core->GetRendHidden() != FALSE;
  core->Scene().ForEachNode([&](INode* node) {
    if (node->Renderable() && (!node->IsHidden(0, TRUE) || renderHidden)) addNode(node, t);
  });
  for (const Instance& entry : instances) entry.instance->renderBegin(t, vrayCore.get());
}

namespace {
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

bool VRayRenderer::frameBegin(TimeValue t, std::string& error) {
  // Camera rays the ray tracer cannot take are refused before anything of the frame is made.
  const double reach = settings.camera.RayOriginReach(settings.width, settings.height);
  if (!std::isfinite(reach)) {
    error = "the camera's rays are not numbers: its transform or its view gives none";
    return false;
  }
  if (reach > EmbreeRayServer::kLargestRayCoordinate) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "the camera's rays start %g from the origin along an axis, beyond the %g the ray tracer takes: "
                  "move the camera nearer the origin",
                  reach, EmbreeRayServer::kLargestRayCoordinate);
    error = text;
    return false;
  }
  rayServer->setRayOriginReach(reach);
  const auto start = std::chrono::steady_clock::now();
  frameOpen = true;
  frameData.t = t;
  for (VRenderObject* renderObject : renderObjects) renderObject->frameBegin(t, vrayCore.get());
  for (const Instance& entry : instances) entry.instance->frameBegin(t, vrayCore.get());
  for (const Instance& entry : instances) entry.instance->compileGeometry(vrayCore.get());
  const double assembly = SecondsSince(start);
  const auto sceneStart = std::chrono::steady_clock::now();
  const bool built = rayServer->commit(error);
  statistics = FrameStatistics{rayServer->leafCount(), rayServer->sharedMeshCount(), assembly, SecondsSince(sceneStart), 0.0};
  return built;
}

void VRayRenderer::traceImage(RenderImage& image) {
  const auto start = std::chrono::steady_clock::now();
  const int threads = settings.threads > 0 ? settings.threads : NumberOfProcessors();
  TraceTiles(*vrayCore, settings, std::max(threads, 1), image);
  statistics.traceSeconds = SecondsSince(start);
}

void VRayRenderer::frameEnd() {
  if (!frameOpen) return;
  rayServer->endFrame();
  for (const Instance& entry : instances) entry.instance->frameEnd(vrayCore.get());
  for (VRenderObject* renderObject : renderObjects) renderObject->frameEnd(vrayCore.get());
  frameOpen = false;
}

bool VRayRenderer::renderFrame(TimeValue t, RenderImage& image, std::string& error) {
  const bool built = frameBegin(t, error);
  if (built) traceImage(image);
  frameEnd();
  return built;
}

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
