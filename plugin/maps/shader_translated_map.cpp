/*
 * Makes Update the single source of a map's current values, both when the host asks for validity
 * and when mental ray translates the map.
 */
#include "maps/shader_translated_map.h"

namespace verrandor {

Interval ShaderTranslatedMap::Validity(TimeValue t) {
  Interval valid = FOREVER;
  // Asking for the validity therefore also reloads the map's stored values for time t.
  Update(t, valid);
  return valid;
}

BaseInterface* ShaderTranslatedMap::GetInterface(Interface_ID id) {
  if (id == IMRSHADERTRANSLATION_INTERFACE_ID) return static_cast<imrShaderTranslation*>(this);
  return Texmap::GetInterface(id);
}

imrShader* ShaderTranslatedMap::GetMRShader(imrShaderCreation& shaderCreation) {
  const MSTR fullName = GetFullName();
  return shaderCreation.CreateShader(ShaderName(), fullName.c_str());
}

void ShaderTranslatedMap::TranslateParameters(imrTranslation&, imrShader* shader, TimeValue t, Interval& valid) {
  IParamBlock2* shaderBlock = shader ? shader->GetParametersParamBlock() : nullptr;
  if (shaderBlock == nullptr) return;
  Interval local = FOREVER;
  Update(t, local);
  // Has to follow Update, because it sends the values Update has just stored.
  WriteShaderParameters(*shaderBlock, t);
  valid &= local;
}

}  // namespace verrandor
