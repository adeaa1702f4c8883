// The checker map: two colours (or sub-maps in their place) in alternating cells.
#include <cmath>

#include "host/host_maps.h"
#include "host_map.h"

namespace {

enum : ParamID { kColor1 = 0, kColor2 = 1, kMap1 = 2, kMap2 = 3 };

// 0 for the cells of colour 1, 1 for those of colour 2: a tile of 2 x 2 cells per unit of the
// tiled coordinates, colour 1 in the cell at the tile's origin. Sums of cell numbers beyond
// 2^53 are all even; that far out the pattern no longer resolves anyway.
int CellOf(Point2 uv) {
  const double sum = std::floor(2.0 * uv.x) + std::floor(2.0 * uv.y);
  return std::fmod(std::fabs(sum), 2.0) == 1.0 ? 1 : 0;
}

class CheckerMap : public HostMap {
 public:
  explicit CheckerMap(ClassDesc2& desc) : HostMap(desc) { ReadSubMaps(); }

  void Update(TimeValue t, Interval& valid) override {
    if (!pblock) return;
    // A scene load may have filled the block's references without telling the map.
    ReadSubMaps();
    pblock->GetValue(kColor1, t, colors[0], valid);
    pblock->GetValue(kColor2, t, colors[1], valid);
    coords.Read(*pblock, t, valid, _M("Checker"));
    for (Texmap* map : subMaps)
      if (map) map->Update(t, valid);
  }

  AColor EvalColor(ShadeContext& sc) override {
    const int cell = CellOf(coords.Lookup(sc));
    return subMaps[cell] ? subMaps[cell]->EvalColor(sc) : AColor(colors[cell], 1.0f);
  }
  float EvalMono(ShadeContext& sc) override {
    const int cell = CellOf(coords.Lookup(sc));
    return subMaps[cell] ? subMaps[cell]->EvalMono(sc) : Intens(AColor(colors[cell], 1.0f));
  }

  int NumSubTexmaps() override { return 2; }
  Texmap* GetSubTexmap(int i) override {
    return pblock && (i == 0 || i == 1) ? pblock->GetTexmap(i == 0 ? kMap1 : kMap2) : nullptr;
  }
  void SetSubTexmap(int i, Texmap* map) override {
    if (pblock && (i == 0 || i == 1)) pblock->SetValue(i == 0 ? kMap1 : kMap2, 0, map);
  }
  MSTR GetSubTexmapSlotName(int i) override {
    return i == 0 ? MSTR(_M("Color 1")) : i == 1 ? MSTR(_M("Color 2")) : MSTR();
  }

 protected:
  void ReadSubMaps() override {
    subMaps[0] = pblock ? pblock->GetTexmap(kMap1) : nullptr;
    subMaps[1] = pblock ? pblock->GetTexmap(kMap2) : nullptr;
  }

 private:
  Color colors[2] = {Color(0.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f)};
  Texmap* subMaps[2] = {nullptr, nullptr};
};

}  // namespace

ClassDesc2* GetCheckerMapDesc() {
  static HostMapClassDesc desc(_M("Checker"), CHECKER_MAP_CLASS_ID,
                               [](ClassDesc2& d) -> Texmap* { return new CheckerMap(d); });
  static ParamBlockDesc2 block(
      HostMapBlockHeader(desc), {},
      WithCoordinateParams({
          {.id = kColor1, .internalName = _M("color1"), .type = TYPE_RGBA, .flags = P_ANIMATABLE},
          {.id = kColor2,
           .internalName = _M("color2"),
           .type = TYPE_RGBA,
           .flags = P_ANIMATABLE,
           .defaultValue = Color(1.0f, 1.0f, 1.0f)},
          {.id = kMap1, .internalName = _M("map1"), .type = TYPE_TEXMAP},
          {.id = kMap2, .internalName = _M("map2"), .type = TYPE_TEXMAP},
      }));
  return &desc;
}
