#pragma once
#include <type_traits>
// Helpers of the texture-map tests: a shade context for one point, a fresh host with the
// host's map classes registered, parameter access by internal name, and PNG fixtures written
// with libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_maps.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/shade_context.h"
#include "host/texmap.h"
#include "support/fresh_host.h"

// A point with a world position and the coordinates of every map channel.
class PointContext : public ShadeContext {
 public:
  Point3 p;
  Point3 uvw[100];

  Point3 P() override { return p; }
  Point3 UVW(int channel) override { return channel >= 0 && channel < 100 ? uvw[channel] : Point3(); }
};

inline PointContext AtUVW(float u, float v, int channel = 1) {
  PointContext sc;
  sc.uvw[channel] = Point3(u, v, 0.0f);
  return sc;
}

inline PointContext AtWorld(const Point3& p) {
  PointContext sc;
  sc.p = p;
  return sc;
}

inline ::testing::AssertionResult ColorNear(const AColor& actual, const AColor& expected,
                                            float tolerance = 1e-5f) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << "), expected ("
         << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

class HostMapTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    RegisterHostMapClasses(GetCOREInterface()->GetDllDir().ClassDir());
  }

  // A new map of a host map class; the test deletes it (DeleteThis) unless another object
  // takes it over.
  static Texmap* NewMap(Class_ID id) {
    ClassDesc* desc = GetCOREInterface()->GetDllDir().ClassDir().FindClass(TEXMAP_CLASS_ID, id);
    return desc ? static_cast<Texmap*>(desc->Create(FALSE)) : nullptr;
  }

  template <typename T>
  static void Set(Texmap* map, const char* name, T value) {
    IParamBlock2* block = map->GetParamBlock(0);
    ASSERT_NE(block, nullptr);
    const ParamID id = block->GetDesc()->NameToID(HostString(name).c_str());
    ASSERT_GE(id, 0) << name;
    if constexpr (std::is_convertible_v<T, const char*>)
      ASSERT_TRUE(block->SetValue(id, 0, HostString(value).c_str())) << name;  // text given in UTF-8
    else
      ASSERT_TRUE(block->SetValue(id, 0, value)) << name;
  }

  // What the host does before evaluating a map at time 0.
  static void Prepare(Texmap* map) {
    Interval valid = FOREVER;
    map->Update(0, valid);
    map->LoadMapFiles(0);
  }

  // Error entries of the host log whose text holds the given words.
  int ErrorsMentioning(const std::string& words) {
    int count = 0;
    for (const LogRecord& entry : Log())
      if (entry.type == SYSLOG_ERROR && entry.text.find(words) != std::string::npos) ++count;
    return count;
  }
};

struct Rgba8 {
  uint8_t r, g, b, a;
};

// Writes an image (rows from the top down) as an 8-bit RGBA PNG file.
inline void WritePng(const std::string& path, int width, int height, const std::vector<Rgba8>& pixels) {
  ASSERT_EQ(pixels.size(), size_t(width) * size_t(height));
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr)) << png.message;
}
