#pragma once
// Shades camera rays straight from an Embree scene, for a renderer that gives each instance
// its look itself: a colour, or a callback that gives the colour at each hit. Hits are lit by
// the sky and the sun with shadows from the same scene; misses see the sky.
#include <functional>
#include <vector>

#include "trace/embree_scene.h"
#include "trace/lights.h"
#include "trace/tile_tracer.h"

namespace trace {

// A hit as an instance's callback sees it, in world space.
struct SurfaceHit {
  int instance = -1;
  int face = -1;
  float u = 0.0f, v = 0.0f;  // the weights of the face's corners 1 and 2
  DVector point;
  Vector normal;   // unit length, facing the viewer
  Vector viewDir;  // unit direction of the ray
};

struct InstanceLook {
  Color colour = Color(0.5f, 0.5f, 0.5f);
  // When set, the colour at each hit instead (called from the worker threads at once).
  std::function<Color(const SurfaceHit&)> shade;
};

class InstanceShader final : public PacketShader, public ShadowTest {
 public:
  // looks[i] is the look of instance i; instances beyond it have the default look.
  InstanceShader(const EmbreeScene& scene, const SkyLight& light, std::vector<InstanceLook> looks)
      : scene(scene), light(light), looks(std::move(looks)) {}

  void shade(int threadIndex, const Ray* rays, int count, Color* colours) override;
  bool occluded(const Ray& ray) override { return scene.occluded(ray); }

 private:
  const EmbreeScene& scene;
  SkyLight light;
  std::vector<InstanceLook> looks;
  InstanceLook fallback;
};

}  // namespace trace
