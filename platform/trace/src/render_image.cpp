/*
 * Converts linear colours to display bytes, three per pixel in row order, and hands them to the
 * PNG writer, whose result it returns.
 */
#include "trace/render_image.h"

#include <algorithm>
#include <cmath>

#include "host/png_image.h"

namespace trace {

namespace {
uint8_t DisplayByte(float linear) {
  // NaN and infinities become black, as rounding them would give no usable byte. Linear 0.5
  // becomes 186.
  const float v = std::isfinite(linear) ? std::clamp(linear, 0.0f, 1.0f) : 0.0f;
  return static_cast<uint8_t>(std::lround(std::pow(v, 1.0f / 2.2f) * 255.0f));
}
}  // namespace

bool WriteRenderImagePng(const RenderImage& image, const std::string& path, std::string& error) {
  std::vector<uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const Color& c : image.pixels) {
    rgb.push_back(DisplayByte(c.r));
    rgb.push_back(DisplayByte(c.g));
    rgb.push_back(DisplayByte(c.b));
  }
  return WritePngFile(path, image.width, image.height, rgb.data(), error);
}

}  // namespace trace
