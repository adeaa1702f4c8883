#pragma once
// Small texture maps and shade contexts for the tests of the plug-in's two maps, and the
// mental ray declarations of their shaders.
#include <atomic>

#include "host/imrshader_translation.h"
#include "host/point3.h"
#include "host/texmap.h"

namespace map_test {

// A map of one colour and one mono value that counts its evaluations and updates.
class SolidMap : public Texmap {
 public:
  explicit SolidMap(AColor color = AColor(1, 1, 1, 1), float mono = 1.0f) : color(color), mono(mono) {}
  void GetClassName(MSTR& name) override { name = "Solid"; }
  AColor EvalColor(ShadeContext&) override {
    ++evaluations;
    return color;
  }
  float EvalMono(ShadeContext&) override {
    ++evaluations;
    return mono;
  }
  void Update(TimeValue, Interval&) override { ++updates; }
  ReferenceTarget* Clone(RemapDir& remap) override {
    auto* clone = new SolidMap(color, mono);
    BaseClone(this, clone, remap);
    return clone;
  }
  AColor color;
  float mono;
  std::atomic<int> evaluations{0};  // render threads evaluate at once
  int updates = 0;
};

// A shade context of a renderer that tells the instance's colour and seed.
class InstanceQueryContext : public ShadeContext {
 public:
  InstanceQueryContext(Point3 color, int32_t seed) : color(color), seed(seed) {}
  INT_PTR Execute(int command, ULONG_PTR colorOut, ULONG_PTR seedOut, ULONG_PTR) override {
    if (command != static_cast<int>(0x983672dcu)) return 0;
    *reinterpret_cast<Point3*>(colorOut) = color;
    *reinterpret_cast<int32_t*>(seedOut) = seed;
    return 1;
  }
  Point3 color;
  int32_t seed;
};

// The two colour shaders as the shader library declares them.
inline MrShaderDeclaration TextureShaderDeclaration() {
  return {"VerrandorTexture",
          {{"color", TYPE_RGBA_TAB},
           {"texamount", TYPE_FLOAT_TAB},
           {"rndseed", TYPE_INT},
           {"useobjcol", TYPE_BOOL},
           {"mixrnd", TYPE_BOOL},
           {"mixcontr", TYPE_FLOAT},
           {"mixvalue", TYPE_FLOAT}}};
}

inline MrShaderDeclaration MaskShaderDeclaration() {
  static const char* names[24] = {"tex1", "use1", "inv1", "tex2", "use2", "inv2", "tex3", "use3",
                                  "inv3", "tex4", "use4", "inv4", "tex5", "use5", "inv5", "tex6",
                                  "use6", "inv6", "tex7", "use7", "inv7", "tex8", "use8", "inv8"};
  MrShaderDeclaration declaration{"VerrandorMask", {}};
  for (int i = 0; i < 24; ++i) declaration.parameters.push_back({names[i], i % 3 == 0 ? TYPE_TEXMAP : TYPE_BOOL});
  return declaration;
}

}  // namespace map_test
