#pragma once
// Traces a picture in tiles of 32 x 32 pixels on worker threads that take the next tile from
// a shared counter. Camera rays go in packets of up to eight neighbouring pixels to the
// renderer's shader, which gives each its colour. Samples sit on a regular grid in each
// pixel, so pictures do not depend on the number of threads.
#include <cstdio>

#include "host/color.h"
#include "trace/camera.h"
#include "trace/ray.h"
#include "trace/render_image.h"

namespace trace {

struct TileSettings {
  int width = 640, height = 480;
  RenderCamera camera;
  int subdivs = 2;                // samples per pixel along each side (1 to 16)
  int threads = 1;                // worker threads, at least one
  std::FILE* progress = nullptr;  // where the progress line goes, or nowhere
  int frame = 0;                  // the frame number the progress line shows
  // Motion blur: each sample of a pixel takes its own ray time in [0, 1] (0 when off). The
  // times of a pixel's samples are evenly spread and shifted from one pixel to the next, so
  // that neighbouring pixels see different moments of the shutter.
  bool motionBlur = false;
};

// The ray time of sample s of the n samples of pixel (x, y), with motion blur.
float SampleTime(int x, int y, int s, int n);

// The colours of a packet of camera rays, called from the worker threads at once.
class PacketShader {
 public:
  virtual void shade(int threadIndex, const Ray* rays, int count, Color* colours) = 0;

 protected:
  ~PacketShader() = default;
};

void TraceTiles(const TileSettings& settings, PacketShader& shader, RenderImage& image);

}  // namespace trace
