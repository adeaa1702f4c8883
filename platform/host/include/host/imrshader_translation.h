#pragma once
// The host's translation of materials and maps into mental ray shaders. A material or map
// that mental ray renders through a shader of a shader library answers
// GetInterface(IMRSHADERTRANSLATION_INTERFACE_ID) with its imrShaderTranslation part: the
// translator asks it for its shader (GetMRShader, through the translator's
// imrShaderCreation), then to write the shader's parameters at a time (TranslateParameters).
//
// Decisions of this host:
// - Shaders are made from declarations (the name and parameter list under which a shader
//   library declares a shader to mental ray); the translator knows the declarations it was
//   given and makes no shader of another name.
// - A shader's parameters are a parameter block whose ids are the parameters' positions in
//   the declaration: array parameters are tables of variable size, empty when the shader is
//   made; shader parameters hold texture maps.
// - A shader is named with its declaration's name, a space and the suffix it was made with.
// - The translator owns the shaders it made until it is destroyed.
#include <memory>
#include <vector>

#include "host/interface_server.h"
#include "host/iparamb2.h"
#include "host/point3.h"
#include "host/texmap.h"

inline constexpr Interface_ID IMRSHADERTRANSLATION_INTERFACE_ID(0x1c396abd, 0x5f964e0c);

class imrShader {
 public:
  virtual ~imrShader() = default;
  virtual IParamBlock2* GetParametersParamBlock() = 0;
  virtual const MCHAR* GetName() = 0;
};

class imrShaderCreation {
 public:
  virtual ~imrShaderCreation() = default;
  // A new shader of the declaration, or null when no shader is declared under the name.
  virtual imrShader* CreateShader(const MCHAR* declarationName, const MCHAR* nameSuffix) = 0;
};

// What the translator offers while it translates parameters: nothing so far; the maps write
// their shaders' parameters without it.
class imrTranslation {
 public:
  virtual ~imrTranslation() = default;
};

class imrShaderTranslation : public BaseInterface {
 public:
  virtual imrShader* GetMRShader(imrShaderCreation& shaderCreation) = 0;
  // Writes the shader's parameters at t; valid narrows to where they hold.
  virtual void TranslateParameters(imrTranslation& translationInterface, imrShader* shader, TimeValue t,
                                   Interval& valid) = 0;
};

// Objects that mental ray renders through a geometry shader answer
// GetInterface(MR_GEOM_SHADER_TRANSLATION_ID) with this part. The translator asks it for the
// shader as a map that wraps a declared shader (class MENTAL_SHADER_WRAPPER_CLASS_ID, super
// class TEXMAP_CLASS_ID): the wrapper's parameter block 2 holds the shader's parameters in
// declaration order. The translator owns the map it is given.
inline constexpr Interface_ID MR_GEOM_SHADER_TRANSLATION_ID(0x31882a12, 0x02102a73);
inline constexpr Class_ID MENTAL_SHADER_WRAPPER_CLASS_ID(0x7773161f, 0x58f69f8f);

class imrGeomShaderTranslation : public BaseInterface {
 public:
  // A new wrapper map of the object's geometry shader, or null when there is none.
  virtual Texmap* GetGeomShader() = 0;
  // The scale the translator applies to the shader's geometry.
  virtual Point3 GetScale() = 0;
};

// Host side: the declaration a shader wrapper map wraps, or null for any other map. Which
// declaration the class wraps, and how its block is built: host/shader_wrapper.h.
const MCHAR* WrappedShaderName(Texmap* map);

// Host side: the mental ray translator.

struct MrShaderParameter {
  MSTR name;
  ParamType2 type;  // a table type for an array parameter; TYPE_TEXMAP for a shader parameter
};

struct MrShaderDeclaration {
  MSTR name;
  std::vector<MrShaderParameter> parameters;
};

class MentalRayTranslator : public imrShaderCreation, public imrTranslation {
 public:
  MentalRayTranslator();
  ~MentalRayTranslator() override;
  MentalRayTranslator(const MentalRayTranslator&) = delete;
  MentalRayTranslator& operator=(const MentalRayTranslator&) = delete;

  void Declare(const MrShaderDeclaration& declaration);
  imrShader* CreateShader(const MCHAR* declarationName, const MCHAR* nameSuffix) override;
  // The shader of a material or map with its parameters at t, or null when the object has
  // no translation or makes no shader.
  imrShader* Translate(MtlBase& mtlBase, TimeValue t, Interval& valid);

 private:
  struct Declared;
  class Shader;
  std::vector<std::unique_ptr<Declared>> declarations;
  std::vector<std::unique_ptr<Shader>> shaders;
};
