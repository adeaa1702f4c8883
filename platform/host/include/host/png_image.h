#pragma once
// Reading and writing PNG files, through libpng.
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top of the image down, 4 bytes per pixel
};

// The largest image read: the pixels of a hostile header must not exhaust the memory.
constexpr int kMaxPngSide = 32768;
constexpr int64_t kMaxPngPixels = int64_t(1) << 26;

// Reads a PNG file, converting any PNG colour type to RGBA with 8 bits per channel (values as
// stored, no gamma conversion of 8-bit files). False, with a message in error and the image
// left alone, when the file is missing, unreadable, not a regular file or larger than
// kMaxImageFileBytes (host_files.h), is not a PNG, is corrupt or truncated, or is larger than
// the limits above, or when its pixels would take more than maxBytes.
bool ReadPngFile(const std::string& path, PngImage& image, std::string& error, uint64_t maxBytes = UINT64_MAX);

// Writes 8-bit RGB pixels (3 bytes per pixel, rows from the top down) as a PNG file. False,
// with a message in error, when the size is empty or the file cannot be written (only regular
// files are, see host_files.h).
bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgb,
                  std::string& error);
