/*
 * Gets the map's validity by running its update, and hands out its shader translation by interface
 * id, leaving other ids to Texmap.
 */
#include "paint/shader_translated_map.h"

namespace verrandor {

Interval ShaderTranslatedMap::Validity(TimeValue t) {
  // Starts at FOREVER because Update narrows the interval it is given.
  Interval valid = FOREVER;
  Update(t, valid);
  return valid;
}

BaseInterface* ShaderTranslatedMap::GetInterface(Interface_ID id) {
  if (id == IMRSHADERTRANSLATION_INTERFACE_ID) return static_cast<imrShaderTranslation*>(this);
  return Texmap::GetInterface(id);
}

imrShader* ShaderTranslatedMap::CreateShaderNamed(imrShaderCreation& shaderCreation, const MCHAR* declarationName) {
  const MSTR fullName = GetFullName();
  return shaderCreation.CreateShader(declarationName, fullName.c_str());
}

}  // namespace verrandor
