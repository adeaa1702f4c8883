// The shader wrapper map: a texture map whose parameter block holds the parameters of a
// declared geometry shader, read from the declaration files of mental ray's autoload folder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/imrshader_translation.h"
#include "host/interface.h"
#include "host/log_sys.h"
#include "host/shader_wrapper.h"
#include "host_map.h"
#include "mr/declaration_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTitle = "mental ray";

// The number after "default" in the parameter's annotations, or 0.
double DefaultOf(const mr::DeclaredParam& parameter) {
  // Takes the first number that directly follows the word "default". The word must be numeric to
  // its end: "default 0.5" gives 0.5, while "default 0.5x" is passed over and the search goes on.
  // Of several numbers only the first is used.
  for (const std::string& annotation : parameter.annotations) {
    std::istringstream words(annotation);
    for (std::string word; words >> word;)
      if (word == "default" && words >> word) {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0') return value;
      }
  }
  return 0.0;
}

// The declarations of the autoload include folder, files in name order.
std::vector<mr::ShaderDeclaration> ReadAutoloadDeclarations() {
  std::vector<mr::ShaderDeclaration> declarations;
  const fs::path folder = ShaderDeclarationFolder();
  std::error_code error;
  std::vector<fs::path> files;
  // The error code overloads do not throw: a missing folder yields no files, and an error midway
  // ends the loop with the files found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".mi") files.push_back(it->path());
  // Directory order is unspecified, and the descriptor wraps the first declaration that fits, so
  // sorting makes that choice repeatable.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::vector<mr::ShaderDeclaration> read;
    std::string message;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) message = "the file cannot be read";
    // A bad file is logged and the remaining ones are still read. The loop below runs for it too,
    // so declarations the parser left in read are kept.
    if (!message.empty() || !mr::ParseDeclarations(text.str(), read, message))
      GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, kLogTitle,
                                          "cannot read the shader declarations of '%s': %s", file.c_str(),
                                          message.c_str());
    for (mr::ShaderDeclaration& declaration : read) declarations.push_back(std::move(declaration));
  }
  return declarations;
}

class ShaderWrapperClassDesc;

class ShaderWrapperMap : public HostMap {
 public:
  ShaderWrapperMap(ClassDesc2& desc, const MSTR& shaderName) : HostMap(desc), shaderName(shaderName) {}
  const MSTR& ShaderName() const { return shaderName; }

 private:
  // Refers to the name inside the descriptor, which must therefore outlive the map.
  const MSTR& shaderName;
};

// Offers at most one shader: the first declaration that returns a single geometry and whose
// parameters all fit a block. The files are read once, in the constructor. Without a match block
// stays null, Create returns null and ClassName falls back to a general name.
class ShaderWrapperClassDesc : public ClassDesc2 {
 public:
  ShaderWrapperClassDesc() {
    for (mr::ShaderDeclaration& declaration : ReadAutoloadDeclarations()) {
      if (declaration.result.type != miTYPE_GEOMETRY || declaration.result.array) continue;
      if (Wrap(declaration)) break;
    }
  }

  void* Create(BOOL) override {
    if (!block) return nullptr;
    // A void pointer loses the type, so the map is converted to Texmap first; whoever receives it
    // has to cast back to exactly that type.
    return static_cast<Texmap*>(new ShaderWrapperMap(*this, shaderName));
  }
  const MCHAR* ClassName() override { return block ? shaderName.c_str() : _M("mental ray Shader"); }
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
  Class_ID ClassID() override { return MENTAL_SHADER_WRAPPER_CLASS_ID; }
  const MCHAR* Category() override { return _M("mental ray"); }

 private:
  // Builds the block of the declaration; false (with a warning) when a parameter has a type
  // the block cannot hold.
  bool Wrap(const mr::ShaderDeclaration& declaration) {
    // Collected in locals and moved into the members only at the end, so a rejected declaration
    // leaves the descriptor empty for the next attempt.
    std::vector<ParamDef> params;
    std::vector<std::unique_ptr<MSTR>> names;
    for (const mr::DeclaredParam& parameter : declaration.parameters) {
      const std::optional<ParamType2> type = MentalRayParamType(parameter);
      if (!type) {
        GetCOREInterface()->Log()->HostEntry(SYSLOG_WARN, FALSE, kLogTitle,
                                            "the geometry shader \"%s\" is not offered: its parameter \"%s\" has "
                                            "a type a parameter block cannot hold",
                                            declaration.name.c_str(), parameter.name.c_str());
        return false;
      }
      // Each name has its own heap object, so the pointer put in the definition stays valid when
      // the vector grows and when it is moved into the member.
      names.push_back(std::make_unique<MSTR>(HostString(parameter.name)));
      // Ids follow declaration order from 0, so reordering a shader's parameters in its
      // declaration changes them.
      ParamDef def{.id = static_cast<ParamID>(params.size()), .internalName = names.back()->c_str(), .type = *type};
      if (IsTableType(*type)) {
        // Tables get no default from the annotations, and neither do strings and texture maps,
        // which stay without flags as well.
        def.flags = P_VARIABLE_SIZE;
      } else if (*type != TYPE_STRING && *type != TYPE_TEXMAP) {
        def.flags = P_ANIMATABLE;
        def.defaultValue = ParamValue(DefaultOf(parameter));
      }
      params.push_back(def);
    }
    shaderName = HostString(declaration.name);
    parameterNames = std::move(names);
    block = std::make_unique<ParamBlockDesc2>(HostMapBlockHeader(*this), std::vector<ParamRollout>{}, std::move(params));
    return true;
  }

  MSTR shaderName;
  std::vector<std::unique_ptr<MSTR>> parameterNames;  // the block's definitions point into these
  // Declared after the names so that it is destroyed before them, as its definitions point into
  // them.
  std::unique_ptr<ParamBlockDesc2> block;
};

}  // namespace

// The layout is chosen at compile time by the host profile: 2011 and 2012 take the middle branch.
// The path is only put together here, not checked for existence.
std::string MentalRayAutoloadFolder(const std::string& root) {
#if MR_HOST_PROFILE < 2011
  const char* folder = "mentalray/shaders_autoload";
#elif MR_HOST_PROFILE < 2013
  const char* folder = "mentalimages/shaders_autoload/mentalray";
#else
  const char* folder = "NVIDIA/shaders_autoload/mentalray";
#endif
  return (fs::path(root) / folder).string();
}

// Gives the block type for a declared type, or nothing when there is no counterpart, which makes
// Wrap reject the whole shader. An array adds the table flag: an array of scalars becomes
// TYPE_FLOAT | TYPE_TAB.
std::optional<ParamType2> MentalRayParamType(const mr::DeclaredParam& parameter) {
  ParamType2 type;
  switch (parameter.type) {
    case miTYPE_BOOLEAN: type = TYPE_BOOL; break;
    case miTYPE_INTEGER: type = TYPE_INT; break;
    case miTYPE_SCALAR: type = TYPE_FLOAT; break;
    case miTYPE_COLOR: type = TYPE_RGBA; break;
    case miTYPE_VECTOR: type = TYPE_POINT3; break;
    case miTYPE_STRING: type = TYPE_STRING; break;
    // Shader and texture parameters alike become texture map slots.
    case miTYPE_SHADER:
    case miTYPE_COLOR_TEX:
    case miTYPE_SCALAR_TEX:
    case miTYPE_VECTOR_TEX: type = TYPE_TEXMAP; break;
    default: return std::nullopt;
  }
  return parameter.array ? ParamType2(type | TYPE_TAB) : type;
}

std::string ShaderDeclarationFolder() {
  return (fs::path(MentalRayAutoloadFolder(Utf8String(GetCOREInterface()->GetDir(APP_MAXROOT_DIR)))) / "include").string();
}

void RegisterShaderWrapperClass(ClassDirectory& directory) {
  // Maps of an earlier registration keep their descriptor, so every descriptor lives on.
  static std::vector<std::unique_ptr<ShaderWrapperClassDesc>> descriptors;
  // Every call reads the declaration files again and adds a new descriptor. The vector holds
  // pointers, so its growth does not move the descriptors handed out earlier.
  descriptors.push_back(std::make_unique<ShaderWrapperClassDesc>());
  directory.AddClass(descriptors.back().get());
}

const MCHAR* WrappedShaderName(Texmap* map) {
  // The cast gives null for a null map as well as for a map of another class. The returned text
  // belongs to the descriptor, not to the map.
  auto* wrapper = dynamic_cast<ShaderWrapperMap*>(map);
  return wrapper ? wrapper->ShaderName().c_str() : nullptr;
}
