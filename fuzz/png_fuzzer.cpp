// The PNG reader as the bitmap map uses it: the map loads the file and is looked up over the
// image, nearest and bilinear.
#include <string>

#include "fuzz_host.h"
#include "host/host_maps.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/shade_context.h"
#include "host/texmap.h"

namespace {

class UVShadeContext : public ShadeContext {
 public:
  Point3 UVW(int) override { return uvw; }
  Point3 uvw;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_host::Start();
  const std::string path = fuzz_host::WriteInput("image.png", data, size);
  auto* map = static_cast<Texmap*>(GetCOREInterface()->CreateInstance(TEXMAP_CLASS_ID, BITMAP_MAP_CLASS_ID));
  IParamBlock2* block = map->GetParamBlock(0);
  block->SetValue(0, 0, path.c_str());  // fileName
  for (int filtering = 0; filtering <= 1; ++filtering) {
    block->SetValue(1, 0, filtering);
    Interval valid = FOREVER;
    map->Update(0, valid);
    map->LoadMapFiles(0);
    UVShadeContext sc;
    for (float u : {0.0f, 0.37f, 0.999f, -2.5f})
      for (float v : {0.0f, 0.5f, 1.0f}) {
        sc.uvw = Point3(u, v, 0.0f);
        map->EvalColor(sc);
      }
  }
  map->DeleteThis();
  fuzz_host::Reset();
  return 0;
}
