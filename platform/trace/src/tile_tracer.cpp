/*
 * Splits the picture into tiles that the calling thread and its workers draw from an atomic
 * counter. For each tile, packets of neighbouring camera rays go through the shader once per
 * sample, and the mean is written to the picture. Tiles do not overlap, so pixels are written
 * without a lock; just the progress line needs one.
 */
#include "trace/tile_tracer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace trace {

namespace {

constexpr int kTileSize = 32;

// The progress line, rewritten in place at every fifth percent.
class ProgressLine {
 public:
  ProgressLine(std::FILE* out, int frame, int total) : out(out), frame(frame), total(total) { Print(0); }
  void TileDone() {
    // Counted before the lock, so threads may enter out of order; the test against shown ignores a
    // late, lower count.
    const int done = ++finished;
    if (out == nullptr) return;
    std::lock_guard lock(mutex);
    // Integer division rounds down to fives: 13 of 75 tiles is 17 percent, shown as 15.
    const int percent = done * 100 / total / 5 * 5;
    if (percent > shown) Print(percent);
  }
  void Finish() {
    if (out) std::fprintf(out, "\n");
  }

 private:
  void Print(int percent) {
    if (out == nullptr) return;
    shown = percent;
    std::fprintf(out, "\rRendering frame %d: %3d%%", frame, percent);
    std::fflush(out);
  }
  std::FILE* out;
  int frame, total;
  std::atomic<int> finished{0};
  std::mutex mutex;
  int shown = -1;
};

// Turns pixel positions into world rays. It refers to the camera rather than copying it, so the
// camera must outlive it.
class CameraRays {
 public:
  CameraRays(const RenderCamera& camera, int width, int height) : camera(camera), width(width), height(height) {
    camera.HalfSize(width, height, halfWidth, halfHeight);
  }

  // The ray through the point (fx, fy) of pixel (x, y), fx and fy in [0, 1).
  void Make(int x, int y, float fx, float fy, Ray& ray) const {
    const float sx = (2.0f * (static_cast<float>(x) + fx) / static_cast<float>(width) - 1.0f) * halfWidth;
    // Rows run down while the camera's y runs up, so row 0 lies at +halfHeight.
    const float sy = (1.0f - 2.0f * (static_cast<float>(y) + fy) / static_cast<float>(height)) * halfHeight;
    ray = Ray();
    if (camera.orthographic) {
      ray.origin = DVector(camera.tm.PointTransform(Point3(sx, sy, 0.0f)));
      ray.dir = camera.tm.VectorTransform(Point3(0.0f, 0.0f, -1.0f));
    } else {
      ray.origin = DVector(camera.tm.GetTrans());
      ray.dir = camera.tm.VectorTransform(Point3(sx, sy, -1.0f)).Normalize();
    }
  }

 private:
  const RenderCamera& camera;
  int width, height;
  float halfWidth = 0.0f, halfHeight = 0.0f;
};

void TraceTile(PacketShader& shader, const CameraRays& rays, int subdivs, bool motionBlur, int threadIndex, int x0,
               int y0, RenderImage& image) {
  const int x1 = std::min(x0 + kTileSize, image.width), y1 = std::min(y0 + kTileSize, image.height);
  const float weight = 1.0f / static_cast<float>(subdivs * subdivs);
  Ray packet[kPacketSize];
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; x += kPacketSize) {
      // The last packet of a row may be short: a 650 pixel wide picture ends in packets of 8 and
      // 2.
      const int n = std::min(kPacketSize, x1 - x);
      Color sums[kPacketSize];
      for (int s = 0; s < subdivs * subdivs; ++s) {
        // Sample s is column s % subdivs and row s / subdivs; with 2 per side the offsets are 0.25
        // and 0.75.
        const float fx = (static_cast<float>(s % subdivs) + 0.5f) / static_cast<float>(subdivs);
        const float fy = (static_cast<float>(s / subdivs) + 0.5f) / static_cast<float>(subdivs);
        for (int i = 0; i < n; ++i) rays.Make(x + i, y, fx, fy, packet[i]);
        if (motionBlur)
          for (int i = 0; i < n; ++i) packet[i].time = SampleTime(x + i, y, s, subdivs * subdivs);
        Color colours[kPacketSize];
        shader.shade(threadIndex, packet, n, colours);
        for (int i = 0; i < n; ++i) sums[i] = sums[i] + colours[i];
      }
      for (int i = 0; i < n; ++i) image.at(x + i, y) = sums[i] * weight;
    }
}

}  // namespace

float SampleTime(int x, int y, int s, int n) {
  // A low-discrepancy shift per pixel (the plastic number's sequence over x and y).
  const double shift = 0.7548776662466927 * x + 0.5698402909980532 * y;
  // Four samples of pixel (0, 0) fall at 0.125, 0.375, 0.625 and 0.875. Pixel (1, 0) shifts them
  // by about 0.755, and the next line wraps them back below 1.
  double time = (static_cast<double>(s) + 0.5) / static_cast<double>(std::max(n, 1)) + (shift - std::floor(shift));
  time -= std::floor(time);
  return static_cast<float>(time);
}

void TraceTiles(const TileSettings& settings, PacketShader& shader, RenderImage& image) {
  image.width = settings.width;
  image.height = settings.height;
  // Sized before any worker starts, since they write into the pixels at once.
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), Color());
  const int tilesX = (image.width + kTileSize - 1) / kTileSize, tilesY = (image.height + kTileSize - 1) / kTileSize;
  const int tiles = tilesX * tilesY;
  const int subdivs = std::clamp(settings.subdivs, 1, 16);
  const CameraRays rays(settings.camera, image.width, image.height);
  ProgressLine progress(settings.progress, settings.frame, std::max(tiles, 1));
  std::atomic<int> nextTile{0};
  auto work = [&](int threadIndex) {
    // The atomic increment gives each tile to one thread; a number past the end stops the loop.
    for (int tile = nextTile++; tile < tiles; tile = nextTile++) {
      TraceTile(shader, rays, subdivs, settings.motionBlur, threadIndex, (tile % tilesX) * kTileSize,
                (tile / tilesX) * kTileSize, image);
      progress.TileDone();
    }
  };
  std::vector<std::thread> workers;
  // A thread that cannot start leaves its tiles to the others.
  try {
    // Starts at 1 because the calling thread works as index 0, and starts no more threads than
    // there are tiles.
    for (int i = 1; i < std::min(settings.threads, tiles); ++i) workers.emplace_back(work, i);
  } catch (const std::system_error&) {
  }
  work(0);
  // The workers use this function's locals by reference, so all must end before it returns.
  for (std::thread& worker : workers) worker.join();
  progress.Finish();
}

}  // namespace trace
