// The reader of .mi declaration files on any text: it answers declarations or an error, and
// everything it answers can be walked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mr/declaration_file.h"

namespace {

size_t Walk(const std::vector<mr::DeclaredParam>& parameters) {
  size_t seen = 0;
  for (const mr::DeclaredParam& parameter : parameters)
    seen += parameter.name.size() + parameter.annotations.size() + Walk(parameter.members);
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<mr::ShaderDeclaration> declarations;
  std::string error;
  const bool read = mr::ParseDeclarations(std::string_view(reinterpret_cast<const char*>(data), size), declarations,
                                          error);
  if (read != error.empty()) __builtin_trap();
  size_t seen = 0;
  for (const mr::ShaderDeclaration& declaration : declarations)
    seen += Walk(declaration.parameters) + declaration.controls.size() + declaration.apply.size();
  return seen == SIZE_MAX ? 1 : 0;
}
