// The bitmap map: an image from a PNG file, repeated over u and v, looked up at the nearest
// pixel or bilinearly between the four nearest pixel centres.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "host/file_resolution.h"
#include "host/host_maps.h"
#include "host_map.h"
#include "host/png_image.h"
#include "shared_images.h"

namespace {

enum : ParamID { kFileName = 0, kFiltering = 1 };
constexpr int kNearest = 0, kBilinear = 1;

class BitmapMap : public HostMap {
 public:
  explicit BitmapMap(ClassDesc2& desc) : HostMap(desc) {}

  void Update(TimeValue t, Interval& valid) override {
    if (!pblock) return;
    filtering = ReadIntParam(*pblock, kFiltering, t, valid, kNearest, kBilinear, _M("Bitmap"));
    coords.Read(*pblock, t, valid, _M("Bitmap"));
  }

  // Loads the file when its name differs from the image held or the last load failed; a
  // failed load leaves no image, so the map answers black.
  int LoadMapFiles(TimeValue t) override {
    const std::string name = pblock ? Utf8String(pblock->GetStr(kFileName, t)) : "";
    if (name == loadedName && loaded) return 1;
    image.reset();
    loadedName = name;
    loaded = false;
    if (name.empty()) return 1;
    std::string error;
    const std::string path =
        Utf8String(IFileResolutionManager::GetInstance()->GetFullFilePath(HostString(name).c_str(), kBitmapAsset));
    image = LoadSharedImage(path.empty() ? name : path, error);
    if (!image) {
      LogMapError(_M("Bitmap"), "Bitmap: cannot load image file \"%s\": %s", name.c_str(), error.c_str());
      return 0;
    }
    loaded = true;
    return 1;
  }

  AColor EvalColor(ShadeContext& sc) override {
    if (!image || image->rgba.empty()) return AColor(0.0f, 0.0f, 0.0f, 1.0f);
    const Point2 uv = coords.Lookup(sc);
    // Image coordinates: x across the width, y up from the bottom row.
    const float x = Wrap01(uv.x) * image->width, y = Wrap01(uv.y) * image->height;
    if (filtering == kNearest) return Pixel(static_cast<int>(x), static_cast<int>(y));
    // Pixel centres lie at half-integer coordinates.
    const float fx = x - 0.5f, fy = y - 0.5f;
    const float x0 = std::floor(fx), y0 = std::floor(fy);
    const float ax = fx - x0, ay = fy - y0;
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    const AColor bottom = Mix(Pixel(ix, iy), Pixel(ix + 1, iy), ax);
    const AColor top = Mix(Pixel(ix, iy + 1), Pixel(ix + 1, iy + 1), ax);
    return Mix(bottom, top, ay);
  }

 private:
  static AColor Mix(const AColor& a, const AColor& b, float s) {
    return AColor(a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s, a.a + (b.a - a.a) * s);
  }

  // The pixel in column x and row y counted from the bottom, both wrapped into the image.
  AColor Pixel(int x, int y) const {
    x = ((x % image->width) + image->width) % image->width;
    y = ((y % image->height) + image->height) % image->height;
    const uint8_t* p = &image->rgba[(size_t(image->height - 1 - y) * image->width + x) * 4];
    constexpr float kScale = 1.0f / 255.0f;
    return AColor(p[0] * kScale, p[1] * kScale, p[2] * kScale, p[3] * kScale);
  }

  int filtering = kBilinear;
  std::shared_ptr<const PngImage> image;  // shared with the maps of the same file
  std::string loadedName;
  bool loaded = false;
};

}  // namespace

ClassDesc2* GetBitmapMapDesc() {
  static HostMapClassDesc desc(_M("Bitmap"), BITMAP_MAP_CLASS_ID,
                               [](ClassDesc2& d) -> Texmap* { return new BitmapMap(d); });
  static ParamBlockDesc2 block(
      HostMapBlockHeader(desc), {},
      WithCoordinateParams({
          {.id = kFileName, .internalName = _M("fileName"), .type = TYPE_STRING},
          {.id = kFiltering, .internalName = _M("filtering"), .type = TYPE_INT, .defaultValue = kBilinear},
      }));
  return &desc;
}
