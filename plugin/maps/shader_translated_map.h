#pragma once
// What the plug-in's two texture maps share: a texture map whose settings live in one
// parameter block in reference 0, which mental ray renders through a shader of the shader
// library (the imrShaderTranslation part).
#include "host/imrshader_translation.h"
#include "host/iparamb2.h"
#include "host/texmap.h"

namespace verrandor {

class ShaderTranslatedMap : public Texmap, public imrShaderTranslation {
 public:
  // Starts from forever and narrows it through Update at t.
  Interval Validity(TimeValue t) override;

  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int i) override { return i == 0 ? pblock : nullptr; }
  IParamBlock2* GetParamBlockByID(BlockID id) override { return pblock && pblock->ID() == id ? pblock : nullptr; }
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

  // The translation part for mental ray's translation id; the ISubMap part for I_SUBMAP.
  using Texmap::GetInterface;
  BaseInterface* GetInterface(Interface_ID id) override;
  void GetUVTransform(Matrix3& uvTransform) override { uvTransform.IdentityMatrix(); }
  int GetTextureTiling() override { return U_WRAP | V_WRAP; }

  // The shader declared under ShaderName(), named with the map's full name as suffix.
  imrShader* GetMRShader(imrShaderCreation& shaderCreation) override;
  // Nothing without the shader's parameter block; else Update at t on an interval of its
  // own, the shader's parameters, and valid narrowed by that interval.
  void TranslateParameters(imrTranslation& translationInterface, imrShader* shader, TimeValue t,
                           Interval& valid) override;

  IParamBlock2* pblock = nullptr;

 protected:
  virtual const MCHAR* ShaderName() = 0;
  // Writes the parameters of the last Update to the shader's block, by the positions of the
  // shader's declaration.
  virtual void WriteShaderParameters(IParamBlock2& shaderBlock, TimeValue t) = 0;
};

}  // namespace verrandor
