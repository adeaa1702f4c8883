#pragma once
// Decoded images shared by every map that names the same file, and a bound on the memory the
// images held at once take: a PNG of one colour packs the largest image (256 MB of pixels)
// into a few kilobytes, and a scene may name many such files.
#include <cstdint>
#include <memory>
#include <string>

#include "host/png_image.h"

// The most bytes of decoded pixels the host holds at once: four images of the largest size
// (host_testing::SetHeldImageBytes changes it).
constexpr uint64_t kMaxHeldImageBytes = uint64_t(1) << 30;

// The image of the file, decoded once while any map holds it (the same file, unchanged, is
// shared); null with the reason when the file cannot be read or its pixels would take the
// held images beyond that bound.
std::shared_ptr<const PngImage> LoadSharedImage(const std::string& path, std::string& error);
