#pragma once
// The renderer's frame: the database's instances traced with the shared ray tracer, each hit
// coloured by its instance's material under the sky light, the picture written as PNG.
#include <string>

#include "mr/shader.h"
#include "trace/camera.h"
#include "trace/lights.h"
#include "trace/render_image.h"

namespace mr {

struct FrameSettings {
  trace::RenderCamera camera;
  int width = 320, height = 240;
  int subdivs = 1;         // samples per pixel along each side
  int threads = 1;
  int frame = 0;           // the frame number shaders see through miState::camera
  trace::SkyLight light;   // the sky and the sun
  std::string outputPath;  // where the PNG goes; none when empty
};

// What became of a frame.
struct FrameReport {
  int instances = 0;  // placements traced
  int meshes = 0;     // distinct objects traced
  int skipped = 0;    // placements left out with an error message
  bool written = false;
};

// Renders the database's scene instances (those that no geometry shader's result lists):
// an instance of an object places its triangles; an instance of a geometry shader calls the
// shader once and places the instances (or objects) of its result under its own transform.
// Each distinct object becomes one mesh whatever the number of its placements. A hit takes
// the colour that its polygon's material (or, for a polygon without one, the first material
// of its instance's material list) answers through mi_call_shader with the hit's point,
// normal and texture coordinate in the state, or a plain grey without a material. What
// cannot be rendered (an instance of nothing, a missing object, a transform that flattens
// space or is not a number, a failing shader, an empty database) is reported through the
// renderer's messages and left out; the picture is still made.
FrameReport RenderFrame(const FrameSettings& settings, trace::RenderImage& image);

}  // namespace mr
