#include "host/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

bool ReadPngFile(const std::string& path, PngImage& image, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&png, file.get())) {
    error = std::string("not a readable PNG image (") + png.message + ")";
    return false;
  }
  const int64_t pixels = int64_t(png.width) * int64_t(png.height);
  if (png.width == 0 || png.height == 0 || png.width > png_uint_32(kMaxPngSide) ||
      png.height > png_uint_32(kMaxPngSide) || pixels > kMaxPngPixels) {
    error = "image of " + std::to_string(png.width) + " x " + std::to_string(png.height) +
            " pixels is empty or too large";
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba;
  try {
    rgba.resize(PNG_IMAGE_SIZE(png));
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    png_image_free(&png);
    return false;
  }
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    error = std::string("not a readable PNG image (") + png.message + ")";
    png_image_free(&png);
    return false;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba = std::move(rgba);
  return true;
}

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgb,
                  std::string& error) {
  if (width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide || !rgb) {
    error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels is empty or too large";
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(width);
  png.height = png_uint_32(height);
  png.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgb, 0, nullptr)) {
    error = std::string("cannot write the PNG image (") + png.message + ")";
    png_image_free(&png);
    return false;
  }
  return true;
}
