#pragma once
// Small texture maps and shade contexts for the tests of the plug-in's two maps, and the
// mental ray declarations of their shaders as shipped.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "host/imrshader_translation.h"
#include "host/point3.h"
#include "host/texmap.h"
#include "mr/declaration_file.h"

namespace map_test {

// A map of one colour and one mono value that counts its evaluations and updates.
class SolidMap : public Texmap {
 public:
  explicit SolidMap(AColor color = AColor(1, 1, 1, 1), float mono = 1.0f) : color(color), mono(mono) {}
  void GetClassName(MSTR& name) override { name = _M("Solid"); }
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

// The two colour shaders as the shader library declares them: read from the shipped
// declaration file, each parameter with the parameter-block type the host gives it.
inline ParamType2 BlockTypeOf(const mr::DeclaredParam& parameter) {
  ParamType2 type = TYPE_INT;
  switch (parameter.type) {
    case miTYPE_BOOLEAN: type = TYPE_BOOL; break;
    case miTYPE_INTEGER: type = TYPE_INT; break;
    case miTYPE_SCALAR: type = TYPE_FLOAT; break;
    case miTYPE_COLOR: type = TYPE_RGBA; break;
    case miTYPE_SHADER: type = TYPE_TEXMAP; break;
    default: ADD_FAILURE() << "no block type for parameter " << parameter.name;
  }
  return parameter.array ? ParamType2(type | TYPE_TAB) : type;
}

inline MrShaderDeclaration ShippedShaderDeclaration(const std::string& name) {
  static const std::vector<mr::ShaderDeclaration> shipped = [] {
    std::vector<mr::ShaderDeclaration> read;
    std::string error;
    if (!mr::ReadDeclarationFile(NOCTIVANE_DECLARATION_FILE, read, error)) ADD_FAILURE() << error;
    return read;
  }();
  // The parameter names in host strings, kept for the declarations that point at them.
  static std::deque<MSTR> parameterNames;
  MrShaderDeclaration declaration{HostString(name), {}};
  for (const mr::ShaderDeclaration& read : shipped) {
    if (read.name != name) continue;
    for (const mr::DeclaredParam& parameter : read.parameters) {
      parameterNames.push_back(HostString(parameter.name));
      declaration.parameters.push_back({parameterNames.back().c_str(), BlockTypeOf(parameter)});
    }
    return declaration;
  }
  ADD_FAILURE() << "the declaration file lacks " << name;
  return declaration;
}

inline MrShaderDeclaration TextureShaderDeclaration() { return ShippedShaderDeclaration("VerrandorTexture"); }
inline MrShaderDeclaration MaskShaderDeclaration() { return ShippedShaderDeclaration("VerrandorMask"); }

}  // namespace map_test
