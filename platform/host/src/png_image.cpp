/*
 * Reads PNG files into RGBA pixels and writes RGB pixels as PNG files through libpng's simplified
 * API. Both directions pass through a memory buffer, so libpng never opens a file itself. A
 * failure returns false with a message in error, and the reader fills image only once the whole
 * decode has succeeded.
 */
#include "host/png_image.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>

#include "host/host_files.h"

bool ReadPngFile(const std::string& path, PngImage& image, std::string& error, uint64_t maxBytes) {
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(path, kMaxImageFileBytes, bytes, error)) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = std::string("not a readable PNG image (") + png.message + ")";
    return false;
  }
  // Only the header has been read so far, so a huge image is refused before its pixels get memory.
  // The 64-bit product cannot wrap, where 65536 x 65536 would give 0 in 32 bits.
  const int64_t pixels = int64_t(png.width) * int64_t(png.height);
  if (png.width == 0 || png.height == 0 || png.width > png_uint_32(kMaxPngSide) ||
      png.height > png_uint_32(kMaxPngSide) || pixels > kMaxPngPixels) {
    error = "image of " + std::to_string(png.width) + " x " + std::to_string(png.height) +
            " pixels is empty or too large";
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  // The size depends on the format set just above: at four bytes a pixel, 1000 x 500 needs 2000000
  // bytes.
  if (PNG_IMAGE_SIZE(png) > maxBytes) {
    error = "image of " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels would take " +
            std::to_string(PNG_IMAGE_SIZE(png)) + " bytes, more than the " + std::to_string(maxBytes) +
            " bytes left for images";
    png_image_free(&png);
    return false;
  }
  std::vector<uint8_t> rgba;
  try {
    rgba.resize(PNG_IMAGE_SIZE(png));
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    png_image_free(&png);
    return false;
  }
  // A row stride of 0 means tightly packed rows, top row first.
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
  // Encoded in memory, then written as any file the host writes (never into a FIFO or device).
  png_alloc_size_t size = 0;
  std::vector<uint8_t> encoded;
  // This first pass only measures the encoded image; the second one fills the buffer and sets size
  // to the bytes written.
  bool done = png_image_write_get_memory_size(png, size, 0, rgb, 0, nullptr) != 0;
  if (done) {
    try {
      encoded.resize(size);
    } catch (const std::bad_alloc&) {
      error = "out of memory";
      png_image_free(&png);
      return false;
    }
    done = png_image_write_to_memory(&png, encoded.data(), &size, 0, rgb, 0, nullptr) != 0;
  }
  if (!done) {
    error = std::string("cannot write the PNG image (") + png.message + ")";
    png_image_free(&png);
    return false;
  }
  return WriteRegularFile(path, encoded.data(), size, error);
}
