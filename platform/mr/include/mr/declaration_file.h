#pragma once
// Reader of .mi declaration files: "declare shader" ... "end declare" blocks with their result
// type, name, parameter list (types, arrays, structs), "version", "apply", a "gui" block of
// controls, and "#:" annotations. Text from "#" to the end of a line is a comment; a "#:" comment
// is kept as an annotation of the parameter on its line, or of the declaration when it follows
// the parameter list.
#include <string>
#include <string_view>
#include <vector>

#include "mr/shader.h"

namespace mr {

struct DeclaredParam {
  miParam_type type = miTYPE_INTEGER;  // the element type of an array
  std::string name;
  bool array = false;
  std::vector<DeclaredParam> members;  // of a struct
  std::vector<std::string> annotations;
};

struct DeclaredControl {
  std::string name;
  std::string label;
  std::vector<std::string> options;  // the parenthesised list, e.g. "hidden"
};

struct ShaderDeclaration {
  std::string name;
  DeclaredParam result;  // its name is empty
  std::vector<DeclaredParam> parameters;
  int version = 0;
  std::vector<std::string> apply;
  std::string gui;
  std::vector<DeclaredControl> controls;
  std::vector<std::string> annotations;
};

// Parses a whole file's text. On malformed input returns false with error "line N: ..." and
// leaves declarations as far as they were read completely.
bool ParseDeclarations(std::string_view text, std::vector<ShaderDeclaration>& declarations, std::string& error);

// Reads and parses a file; an unreadable file is an error naming the path.
bool ReadDeclarationFile(const std::string& path, std::vector<ShaderDeclaration>& declarations, std::string& error);

// Declares a read declaration in the scene database, as mi_api_funcdecl_begin/end do: its
// parameters in order, its result type and version. Struct parameters cannot be declared this
// way: 0 with an error message, as for a declaration without a name.
miTag Declare(const ShaderDeclaration& declaration);

}  // namespace mr
