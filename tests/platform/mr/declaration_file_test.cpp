// The mental ray stand-in's reader of .mi declaration files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mr/declaration_file.h"
#include "mr/renderer.h"

namespace {

// Two declarations in the layout installed files have: CRLF line ends, a blank first line,
// trailing commas, annotations after parameters and after the parameter list.
const char kSmallFile[] =
    "\r\n"
    "declare shader\r\n"
    "\tgeometry \"Scatter\" (\r\n"
    "\t\tinteger \"Node Id\", #: shortname id default 0\r\n"
    "\t\tscalar \"Time\", #: shortname t default 0\r\n"
    "\t)\r\n"
    "\t#: nodeid 005384\r\n"
    "\tversion 1\r\n"
    "\tapply geometry\r\n"
    "end declare\r\n"
    "\r\n"
    "\r\n"
    "declare shader\r\n"
    "\tcolor \"Blend\" (\r\n"
    "\t\tarray color \"color\",\r\n"
    "\t\tarray scalar \"amount\",\r\n"
    "\t\tstruct \"pair\" { boolean \"on\", color texture \"map\", },\r\n"
    "\t\tshader \"tex1\",\r\n"
    "\t)\r\n"
    "\tversion 2\r\n"
    "\tapply texture, material\r\n"
    "\tgui \"gui_Blend\" {\r\n"
    "\t\tcontrol \"Global\" \"Global\" (\"hidden\")\r\n"
    "\t}\r\n"
    "end declare\r\n";

// Parses the sample text above and checks each part against it. The counts are asserted before
// indexing, so a parser that drops an entry fails the test instead of reading past the end of a
// vector.
TEST(MrDeclarationFile, ReadsDeclarationsWithTheirParametersInOrder) {
  std::vector<mr::ShaderDeclaration> declarations;
  std::string error;
  ASSERT_TRUE(mr::ParseDeclarations(kSmallFile, declarations, error)) << error;
  ASSERT_EQ(declarations.size(), 2u);

  const mr::ShaderDeclaration& scatter = declarations[0];
  EXPECT_EQ(scatter.name, "Scatter");
  EXPECT_EQ(scatter.result.type, miTYPE_GEOMETRY);
  EXPECT_EQ(scatter.version, 1);
  // A single kind still gives a list; the second declaration has two kinds, kept in the order
  // written.
  EXPECT_EQ(scatter.apply, std::vector<std::string>{"geometry"});
  ASSERT_EQ(scatter.parameters.size(), 2u);
  EXPECT_EQ(scatter.parameters[0].name, "Node Id");
  EXPECT_EQ(scatter.parameters[0].type, miTYPE_INTEGER);
  // An annotation is the text after "#:" without the leading space or the line end. It belongs to
  // the parameter before it, even though the comma comes between them.
  EXPECT_EQ(scatter.parameters[0].annotations, std::vector<std::string>{"shortname id default 0"});
  EXPECT_EQ(scatter.parameters[1].name, "Time");
  EXPECT_EQ(scatter.parameters[1].type, miTYPE_SCALAR);
  EXPECT_EQ(scatter.parameters[1].annotations, std::vector<std::string>{"shortname t default 0"});
  // After the closing parenthesis an annotation belongs to the declaration. It stays text, so the
  // leading zeros of the number survive.
  EXPECT_EQ(scatter.annotations, std::vector<std::string>{"nodeid 005384"});

  const mr::ShaderDeclaration& blend = declarations[1];
  EXPECT_EQ(blend.name, "Blend");
  EXPECT_EQ(blend.result.type, miTYPE_COLOR);
  EXPECT_EQ(blend.version, 2);
  EXPECT_EQ(blend.apply, (std::vector<std::string>{"texture", "material"}));
  ASSERT_EQ(blend.parameters.size(), 4u);
  // "array" is a flag beside the element type, so an array of colors has the type of a color.
  EXPECT_TRUE(blend.parameters[0].array);
  EXPECT_EQ(blend.parameters[0].type, miTYPE_COLOR);
  EXPECT_TRUE(blend.parameters[1].array);
  EXPECT_EQ(blend.parameters[1].type, miTYPE_SCALAR);
  const mr::DeclaredParam& pair = blend.parameters[2];
  EXPECT_EQ(pair.type, miTYPE_STRUCT);
  EXPECT_FALSE(pair.array);
  // The comma after the last member and the one after the closing brace add no empty entries: two
  // members here, four parameters in all.
  ASSERT_EQ(pair.members.size(), 2u);
  EXPECT_EQ(pair.members[0].type, miTYPE_BOOLEAN);
  // The two words "color texture" make one type, different from a plain color.
  EXPECT_EQ(pair.members[1].type, miTYPE_COLOR_TEX);
  EXPECT_EQ(pair.members[1].name, "map");
  EXPECT_EQ(blend.parameters[3].type, miTYPE_SHADER);
  EXPECT_TRUE(blend.parameters[3].annotations.empty());
  EXPECT_EQ(blend.gui, "gui_Blend");
  ASSERT_EQ(blend.controls.size(), 1u);
  EXPECT_EQ(blend.controls[0].name, "Global");
  EXPECT_EQ(blend.controls[0].label, "Global");
  // Options lose both their quotes and their parentheses.
  EXPECT_EQ(blend.controls[0].options, std::vector<std::string>{"hidden"});
}

TEST(MrDeclarationFile, EmptyTextAndCommentsDeclareNothing) {
  // The last text has an annotation with no declaration to belong to; it is dropped without an
  // error.
  for (const char* text : {"", "\r\n\r\n", "# a comment\n#: an annotation\n"}) {
    std::vector<mr::ShaderDeclaration> declarations;
    std::string error;
    EXPECT_TRUE(mr::ParseDeclarations(text, declarations, error)) << error;
    EXPECT_TRUE(declarations.empty());
  }
}

// A read declaration becomes a database declaration whose calls take its parameters by name,
// laid out in declaration order.
TEST(MrDeclarationFile, ReadDeclarationsDeclareTheirShaders) {
  // Starts from an empty database, so that the lookups below can find only what this test
  // declares.
  mr::ResetDatabase();
  std::vector<mr::ShaderDeclaration> declarations;
  std::string error;
  ASSERT_TRUE(mr::ParseDeclarations(kSmallFile, declarations, error)) << error;
  const miTag scatter = mr::Declare(declarations[0]);
  ASSERT_NE(scatter, 0u);
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("Scatter")), scatter);
  // The declaration stays pinned while its version is read and is released straight after.
  auto* declared = static_cast<miFunction_decl*>(mi_db_access(scatter));
  ASSERT_NE(declared, nullptr);
  EXPECT_EQ(declared->version, 1);
  mi_db_unpin(scatter);

  ASSERT_TRUE(mi_api_function_call(mi_mem_int_strdup("Scatter")));
  miInteger node = 77;
  miScalar time = 2.5f;
  // The values are set in the opposite order to the declaration, "Time" first. Had the layout
  // followed the order of the calls, the two fields read back below would be swapped.
  ASSERT_TRUE(mi_api_parameter_name(mi_mem_int_strdup("Time")));
  ASSERT_TRUE(mi_api_parameter_value(miTYPE_SCALAR, &time, nullptr, nullptr));
  ASSERT_TRUE(mi_api_parameter_name(mi_mem_int_strdup("Node Id")));
  ASSERT_TRUE(mi_api_parameter_value(miTYPE_INTEGER, &node, nullptr, nullptr));
  const miTag call = mi_api_function_call_end(0);
  ASSERT_NE(call, 0u);
  // Mirrors the declared parameters, an integer and then a scalar. Its members must keep the
  // declaration's order and types, because the call's data is copied over it byte for byte.
  struct {
    miInteger nodeId;
    miScalar time;
  } params;
  std::memcpy(&params, mi_db_access(call), sizeof params);
  mi_db_unpin(call);
  EXPECT_EQ(params.nodeId, 77);
  EXPECT_EQ(params.time, 2.5f);

  // The parser accepts struct parameters but declaring them is refused. The result is 0, the
  // message names the parameter, and the name stays unknown to later lookups.
  EXPECT_EQ(mr::Declare(declarations[1]), 0u) << "a struct parameter";
  ASSERT_FALSE(mr::Messages().empty());
  EXPECT_EQ(mr::Messages().back().text, "cannot declare Blend: parameter \"pair\" is a struct");
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("Blend")), 0u);

  declarations.clear();
  // A missing file gives false and an error that quotes the path, so a caller can report it as it
  // is.
  EXPECT_FALSE(mr::ReadDeclarationFile("/no/such/file.mi", declarations, error));
  EXPECT_EQ(error, "cannot read declaration file \"/no/such/file.mi\"");
  mr::ResetDatabase();
}

// Builds one parameter made of empty structs inside each other; depth 2 gives struct "s" {struct
// "s" {}}. Only the depth varies, so a refusal can come from nothing else.
std::string Nested(int depth) {
  std::string text = "declare shader color \"deep\" (";
  for (int i = 0; i < depth; ++i) text += "struct \"s\" {";
  for (int i = 0; i < depth; ++i) text += "}";
  return text + ") end declare";
}

// Malformed input: a clear error naming the line, and the declarations read completely before it.
TEST(MrDeclarationFile, MalformedInputGivesAnErrorWithItsLine) {
  const std::string good = "declare shader color \"ok\" ( integer \"a\" ) version 1 end declare\n";
  struct Case {
    // The label goes into the trace, the error is a part of the expected message, and the last
    // field is how many complete declarations must remain after the failure.
    const char* what;
    std::string text;
    const char* error;
    size_t kept;
  };
  const Case cases[] = {
      {"no shader after declare", "declare\n", "line 2: expected 'shader', found the end of the file", 0},
      {"not a declaration", "link \"x.so\"", "line 1: expected 'declare', found 'link'", 0},
      {"no end", good + "declare shader color \"b\" ( )\nversion 1\n",
       "line 4: expected 'version', 'apply', 'gui' or 'end declare', found the end", 1},
      {"end without declare", good + "declare shader color \"b\" ( ) end", "line 2: expected 'declare', found the end",
       1},
      {"unterminated name", "declare shader color \"open ( )\nend declare", "line 1: unterminated string", 0},
      {"unknown type", "declare shader color \"x\" ( colour \"c\" ) end declare",
       "line 1: expected a parameter type, found 'colour'", 0},
      {"no parameter name", "declare shader color \"x\" ( integer ) end declare",
       "line 1: expected a quoted name, found ')'", 0},
      {"missing parenthesis", "declare shader color \"x\" ( integer \"a\"\nend declare",
       "line 2: expected a parameter type, found 'end'", 0},
      {"parameter list never closed", "declare shader color \"x\" ( integer \"a\",",
       "line 1: expected ')', found the end of the file", 0},
      {"fractional version", "declare shader color \"x\" ( ) version 1.5 end declare",
       "line 1: expected a version number, found '1.5'", 0},
      {"huge version", "declare shader color \"x\" ( ) version 99999999999 end declare",
       "line 1: expected a version number", 0},
      {"apply without a kind", "declare shader color \"x\" ( ) apply , end declare",
       "line 1: expected a shader kind after 'apply'", 0},
      {"texture of a boolean", "declare shader color \"x\" ( boolean texture \"t\" ) end declare",
       "line 1: expected a parameter name, found 'texture'", 0},
      {"gui without braces", "declare shader color \"x\" ( ) gui \"g\" control end declare",
       "line 1: expected '{', found 'control'", 0},
      {"gui control option not closed", "declare shader color \"x\" ( ) gui \"g\" { control \"a\" ( \"hidden\" }",
       "line 1: expected a control option or ')', found '}'", 0},
      {"stray character", "declare shader color \"x\" ( integer \"a\"; ) end declare",
       "line 1: unexpected character ';'", 0},
      {"control byte", std::string("declare shader\n\x01"), "line 2: unexpected character 0x01", 0},
      {"nesting too deep", Nested(100), "expected less deeply nested parameters", 0},
  };
  for (const Case& c : cases) {
    // Adds the label to any failure in this round, since the checks below do not print which case
    // they belong to.
    SCOPED_TRACE(c.what);
    std::vector<mr::ShaderDeclaration> declarations;
    std::string error;
    EXPECT_FALSE(mr::ParseDeclarations(c.text, declarations, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Declarations read before the fault are kept, but the broken one must not appear half filled.
    EXPECT_EQ(declarations.size(), c.kept);
  }
  std::vector<mr::ShaderDeclaration> declarations;
  std::string error;
  // The other side of the depth limit: 15 levels are accepted where 100 were refused, so the limit
  // lies between them and moderate nesting still works.
  EXPECT_TRUE(mr::ParseDeclarations(Nested(15), declarations, error)) << error;
}

}  // namespace
