// The host's mental ray translator: shaders made from declarations, with their parameters.
#include "host/imrshader_translation.h"

// Members are destroyed in reverse order, so the description goes before the strings it points
// into.
struct MentalRayTranslator::Declared {
  MSTR name;
  std::vector<MSTR> parameterNames;  // the block's definitions point into these
  std::unique_ptr<ParamBlockDesc2> blockDesc;
};

// A shader holds its parameter block as its only reference.
class MentalRayTranslator::Shader : public imrShader, public ReferenceMaker {
 public:
  Shader(ParamBlockDesc2* desc, MSTR name) : name(std::move(name)) {
    // ReplaceReference stores the block through SetReference, so `block` is filled without a
    // direct assignment here.
    ReplaceReference(0, CreateParameterBlock2(desc));
  }
  // The reference is dropped here, while this class's GetReference and SetReference can still be
  // called; in a base destructor they no longer could.
  ~Shader() override { DeleteAllRefs(); }

  IParamBlock2* GetParametersParamBlock() override { return block; }
  const MCHAR* GetName() override { return name.c_str(); }

  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override { return i == 0 ? block : nullptr; }
  void SetReference(int i, RefTargetHandle target) override {
    if (i == 0) block = static_cast<IParamBlock2*>(target);
  }

 private:
  IParamBlock2* block = nullptr;
  MSTR name;
};

// Defined here, where Declared and Shader are complete types.
MentalRayTranslator::MentalRayTranslator() = default;

// Shaders go first: their blocks refer to the declarations' descriptions.
MentalRayTranslator::~MentalRayTranslator() { shaders.clear(); }

// Copies the names out of the declaration, so the description does not depend on the caller's
// strings. A parameter's id is its position in the declaration, counted from 0.
void MentalRayTranslator::Declare(const MrShaderDeclaration& declaration) {
  auto declared = std::make_unique<Declared>();
  declared->name = declaration.name;
  // All names are stored before the next loop takes their c_str pointers: growing the vector
  // afterwards could move the strings and leave those pointers dangling.
  for (const MrShaderParameter& parameter : declaration.parameters) declared->parameterNames.emplace_back(parameter.name);
  std::vector<ParamDef> params;
  for (size_t position = 0; position < declaration.parameters.size(); ++position) {
    const ParamType2 type = declaration.parameters[position].type;
    params.push_back({.id = static_cast<ParamID>(position),
                      .internalName = declared->parameterNames[position].c_str(),
                      .type = type,
                      .flags = IsTableType(type) ? P_VARIABLE_SIZE : 0});
  }
  declared->blockDesc = std::make_unique<ParamBlockDesc2>(ParamBlockHeader{0, declared->name.c_str(), nullptr, 0, 0, 0},
                                                          std::vector<ParamRollout>{}, std::move(params));
  // Moving the unique_ptr leaves the Declared object where it is, so the pointers into its strings
  // stay valid as `declarations` grows.
  declarations.push_back(std::move(declared));
}

// Finds the declaration by exact name, the earliest one if a name was declared twice, and returns
// null for an unknown or null name. The translator owns the shader; the caller gets a plain
// pointer.
imrShader* MentalRayTranslator::CreateShader(const MCHAR* declarationName, const MCHAR* nameSuffix) {
  if (declarationName == nullptr) return nullptr;
  for (const auto& declared : declarations)
    if (declared->name == declarationName) {
      MSTR name = declared->name + _M(" ") + (nameSuffix ? nameSuffix : _M(""));
      shaders.push_back(std::make_unique<Shader>(declared->blockDesc.get(), std::move(name)));
      return shaders.back().get();
    }
  return nullptr;
}

// Returns null if the material or map does not offer the translation interface or supplies no
// shader. Parameters are translated just for a shader that exists.
imrShader* MentalRayTranslator::Translate(MtlBase& mtlBase, TimeValue t, Interval& valid) {
  auto* translation = dynamic_cast<imrShaderTranslation*>(mtlBase.GetInterface(IMRSHADERTRANSLATION_INTERFACE_ID));
  if (translation == nullptr) return nullptr;
  imrShader* shader = translation->GetMRShader(*this);
  if (shader) translation->TranslateParameters(*this, shader, t, valid);
  return shader;
}
