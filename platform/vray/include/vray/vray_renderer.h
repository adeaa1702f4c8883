#pragma once
// The renderer's frame driver. Render begin: every node the render shows (renderable, and not
// hidden unless the render settings render hidden objects) gets a render instance: an object that answers
// the render-object interface is initialised (init, renderBegin) and asked for one
// (newRenderInstance); any other geometry gets the renderer's own instance of its triangle
// mesh. Each frame: every render object's frameBegin, every instance's frameBegin, then every
// compileGeometry, then the frame's scene is built and traced in tiles on all processors,
// then every instance's frameEnd and every render object's frameEnd. The host sends its
// post-render-frame notification after renderFrame returns, before the next frame begins.
// Render end: every instance's renderEnd, the instances deleted (deleteRenderInstance for
// those of render objects), every render object's renderEnd.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/color.h"
#include "host/interval.h"
#include "host/matrix3.h"
#include "trace/camera.h"
#include "trace/render_image.h"
#include "vray/vray_core.h"

class INode;
class Object;
class VRenderObject;

namespace VUtils {

class EmbreeRayServer;
class VRenderInstance;

// The camera, the picture and its PNG output are the ray tracer's.
using RenderCamera = trace::RenderCamera;
using RenderImage = trace::RenderImage;
using trace::WriteRenderImagePng;

// What the last frame held and how long it took.
struct FrameStatistics {
  int leaves = 0;        // mesh primitives traced (scattered instances and plain geometry)
  int sharedMeshes = 0;  // distinct meshes under them
  double assemblySeconds = 0.0;  // every frameBegin and compileGeometry
  double sceneSeconds = 0.0;     // the frame's scene: expansion and acceleration structures
  double traceSeconds = 0.0;
};

struct RenderSettings {
  int width = 640, height = 480;
  RenderCamera camera;
  int subdivs = 2;           // samples per pixel along each side
  int threads = 0;           // 0: the processors the host reports
  std::FILE* progress = nullptr;  // where the progress line goes, or nowhere
  SkyLight light;
  // The shutter in frames from each frame's time (FrameData); motion blur when close > open.
  float shutterOpen = 0.0f, shutterClose = 0.0f;
};

class VRayRenderer {
 public:
  explicit VRayRenderer(const RenderSettings& settings);
  VRayRenderer(const VRayRenderer&) = delete;
  VRayRenderer& operator=(const VRayRenderer&) = delete;
  ~VRayRenderer();

  void renderBegin(TimeValue t);
  // One whole frame into image; false with the reason when the camera's rays lie beyond what
  // the ray tracer takes (the frame does not begin), or when the frame's scene cannot be built
  // (the frame's instances are ended all the same).
  bool renderFrame(TimeValue t, RenderImage& image, std::string& error);
  void renderEnd();

  // The steps of renderFrame, for callers that look at a frame's primitives in between.
  bool frameBegin(TimeValue t, std::string& error);
  void traceImage(RenderImage& image);
  void frameEnd();

  VRayCore& core() { return *vrayCore; }
  int instanceCount() const { return static_cast<int>(instances.size()); }
  // The leaves and shared meshes of the frame being traced.
  int leafCount() const;
  int sharedMeshCount() const;
  const FrameStatistics& lastFrame() const { return statistics; }

 private:
  struct Instance {
    VRenderInstance* instance;
    VRenderObject* renderObject;  // null for the renderer's own instances
    Object* object;
  };
  void addNode(INode* node, TimeValue t);

  RenderSettings settings;
  std::unique_ptr<EmbreeRayServer> rayServer;
  FrameData frameData;
  std::unique_ptr<VRayCore> vrayCore;
  std::vector<Instance> instances;
  std::vector<VRenderObject*> renderObjects;
  bool frameOpen = false;
  FrameStatistics statistics;
};

}  // namespace VUtils
