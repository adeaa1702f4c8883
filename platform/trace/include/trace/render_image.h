#pragma once
// A rendered picture and its PNG output.
#include <string>
#include <vector>

#include "host/color.h"

namespace trace {

// Rows from the top down, linear colours.
struct RenderImage {
  int width = 0, height = 0;
  std::vector<Color> pixels;
  Color& at(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Writes the picture as an 8-bit PNG (display gamma 2.2).
bool WriteRenderImagePng(const RenderImage& image, const std::string& path, std::string& error);

}  // namespace trace
