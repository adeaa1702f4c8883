// Declaration files into the scene database.
#include <fstream>
#include <sstream>

#include "database.h"
#include "mr/declaration_file.h"

namespace mr {

bool ReadDeclarationFile(const std::string& path, std::vector<ShaderDeclaration>& declarations, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // An empty file ends here too, because inserting no characters sets the fail bit of text.
  if (!file || !(text << file.rdbuf())) {
    error = "cannot read declaration file \"" + path + "\"";
    return false;
  }
  // The temporary from text.str() lives until the call returns, which is long enough for the
  // parser's view of it.
  if (!ParseDeclarations(text.str(), declarations, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

miTag Declare(const ShaderDeclaration& declaration) {
  // Held over the whole build, so other threads that take the lock cannot come in between;
  // mi_mem_int_strdup takes it again, which the recursive mutex allows.
  std::lock_guard lock(internal::Db().mutex);
  miParameter* list = nullptr;
  for (const DeclaredParam& parameter : declaration.parameters) {
    if (parameter.type == miTYPE_STRUCT) {
      mi_error("cannot declare %s: parameter \"%s\" is a struct", declaration.name.c_str(), parameter.name.c_str());
      return 0;
    }
    // The name goes over as a renderer-owned copy, which the builder frees once it has read it.
    miParameter* declared =
        mi_api_parameter_decl(parameter.type, mi_mem_int_strdup(parameter.name.c_str()), parameter.array ? -1 : 0);
    if (declared == nullptr) return 0;
    list = mi_api_parameter_append(list, declared);
  }
  if (declaration.result.type == miTYPE_STRUCT) {
    mi_error("cannot declare %s: its result is a struct", declaration.name.c_str());
    return 0;
  }
  miParameter* result = mi_api_parameter_decl(declaration.result.type, mi_mem_int_strdup("result"), 0);
  miFunction_decl* declared = mi_api_funcdecl_begin(result, mi_mem_int_strdup(declaration.name.c_str()), list);
  if (declared == nullptr) return 0;
  // Set between begin and end, while the declaration is still open.
  declared->version = declaration.version;
  return mi_api_funcdecl_end();
}

}  // namespace mr
