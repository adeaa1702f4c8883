// The shipped declaration file VerrandorMental.mi: its text as installed, its declarations as
// the renderer reads them, and their agreement with the parameter records the shaders read.
#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>

#include "noctivane.h"
#include "noctivane_test_support.h"

namespace {

using namespace noctivane_test;

// Checks the shipped declarations at three levels: the raw bytes, the declarations parsed from
// them, and the parameter blocks the renderer builds by them. The bytes are read in binary mode,
// since a text-mode read could turn CRLF into a bare line feed, and an unreadable file comes back
// as an empty string, which the first test rejects. The layout tests make a real call, give it
// values by name, end it, and read the resulting block through the shader's own record. Their
// fixture declares the shaders afresh for each test, because the renderer's database is global.
std::string ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VerrandorMentalMi, InstalledTextHasCrlfLinesABlankFirstLineAndTwoBlankLinesBetweenDeclarations) {
  const std::string text = ReadBytes(NOCTIVANE_DECLARATION_FILE);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text, ReadBytes(NOCTIVANE_SOURCE_DECLARATIONS)) << "installed byte for byte";
  // The 16 bytes are the two of the blank line's CRLF and the 14 of "declare shader".
  EXPECT_EQ(text.substr(0, 16), "\r\ndeclare shader");
  // Looks at the byte before each line feed; the test on `at` keeps a line feed at the very start
  // from reading before the text.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare line feed at byte " << at;
  EXPECT_EQ(text.find('\r', text.size() - 2), text.size() - 2) << "the last line ends in CRLF too";
  size_t declarations = 0;
  // The closing "end declare" lines are not counted, as no " shader" follows them.
  for (size_t at = text.find("declare shader"); at != std::string::npos; at = text.find("declare shader", at + 1))
    ++declarations;
  EXPECT_EQ(declarations, 3u);
  size_t separators = 0;
  // The first CRLF ends the "end declare" line and the next two are the blank lines. Three
  // declarations have two such gaps, so every gap is covered.
  for (size_t at = text.find("end declare\r\n\r\n\r\ndeclare shader"); at != std::string::npos;
       at = text.find("end declare\r\n\r\n\r\ndeclare shader", at + 1))
    ++separators;
  EXPECT_EQ(separators, 2u);
  EXPECT_EQ(text.find(")\r\n\t#: nodeid 005384\r\n") != std::string::npos, true);
  // Every parameter line ends with its comma, the last one included.
  EXPECT_EQ(text.find("\"\r\n\t)"), std::string::npos);
}

// The position is the index into the parsed parameter list, so a parameter that moved fails even
// if its name and type are right.
struct ExpectedParam {
  int position;
  miParam_type type;
  std::string name;
  bool array;
};

std::vector<ExpectedParam> MaskParams() {
  std::vector<ExpectedParam> params;
  // Slots count from 1 in the names but from 0 in the positions: slot 3 has tex3 at 6, use3 at 7
  // and inv3 at 8, and slot 8 ends the list at 23.
  for (int k = 1; k <= 8; ++k) {
    params.push_back({3 * (k - 1), miTYPE_SHADER, "tex" + std::to_string(k), false});
    params.push_back({3 * (k - 1) + 1, miTYPE_BOOLEAN, "use" + std::to_string(k), false});
    params.push_back({3 * (k - 1) + 2, miTYPE_BOOLEAN, "inv" + std::to_string(k), false});
  }
  return params;
}

// Names, types and positions: the host's translations address parameters by these positions
// (the colour-variation map writes colours, amounts, seed, object colour, mixing, contrast and
// mix value at 0 to 6; the mask map each slot's texture, switch and inversion at 3(k-1) + 0..2).
TEST(VerrandorMentalMi, DeclaresTheThreeShadersWithTheirParametersInOrder) {
  std::vector<mr::ShaderDeclaration> declarations;
  std::string error;
  ASSERT_TRUE(mr::ReadDeclarationFile(NOCTIVANE_DECLARATION_FILE, declarations, error)) << error;
  // Has to stop the test on a mismatch, because the loop below indexes three declarations.
  ASSERT_EQ(declarations.size(), 3u);

  struct Expected {
    std::string name;
    miParam_type result;
    std::string apply;
    std::string gui;
    std::vector<ExpectedParam> params;
  } expected[] = {
      {"VerrandorMental", miTYPE_GEOMETRY, "geometry", "",
       {{0, miTYPE_INTEGER, "Node Id", false}, {1, miTYPE_SCALAR, "Time", false}}},
      {"VerrandorTexture", miTYPE_COLOR, "texture", "gui_VerrandorTexture",
       {{0, miTYPE_COLOR, "color", true},
        {1, miTYPE_SCALAR, "texamount", true},
        {2, miTYPE_INTEGER, "rndseed", false},
        {3, miTYPE_BOOLEAN, "useobjcol", false},
        {4, miTYPE_BOOLEAN, "mixrnd", false},
        {5, miTYPE_SCALAR, "mixcontr", false},
        {6, miTYPE_SCALAR, "mixvalue", false}}},
      {"VerrandorMask", miTYPE_COLOR, "texture", "gui_VerrandorMask", MaskParams()},
  };
  for (size_t d = 0; d < 3; ++d) {
    const mr::ShaderDeclaration& read = declarations[d];
    const Expected& want = expected[d];
    EXPECT_EQ(read.name, want.name);
    EXPECT_EQ(read.result.type, want.result) << want.name;
    EXPECT_EQ(read.version, 1) << want.name;
    EXPECT_EQ(read.apply, std::vector<std::string>{want.apply}) << want.name;
    EXPECT_EQ(read.gui, want.gui) << want.name;
    // An empty name means that the shader declares no GUI, as with "VerrandorMental", so there are
    // no controls to compare.
    if (!want.gui.empty()) {
      ASSERT_EQ(read.controls.size(), 1u) << want.name;
      EXPECT_EQ(read.controls[0].name, "Global");
      EXPECT_EQ(read.controls[0].label, "Global");
      EXPECT_EQ(read.controls[0].options, std::vector<std::string>{"hidden"});
    }
    // Stops before the positions are used as indexes into a list of another length; it also
    // catches extra parameters, which the loop would not notice.
    ASSERT_EQ(read.parameters.size(), want.params.size()) << want.name;
    for (const ExpectedParam& p : want.params) {
      const mr::DeclaredParam& param = read.parameters[p.position];
      EXPECT_EQ(param.name, p.name) << want.name << " " << p.position;
      EXPECT_EQ(param.type, p.type) << p.name;
      EXPECT_EQ(param.array, p.array) << p.name;
    }
  }
  // The parsed annotation is the text after "#:", with the number's leading zeros kept.
  EXPECT_EQ(declarations[0].annotations, std::vector<std::string>{"nodeid 005384"});
  EXPECT_EQ(declarations[0].parameters[0].annotations, std::vector<std::string>{"shortname id default 0"});
  EXPECT_EQ(declarations[0].parameters[1].annotations, std::vector<std::string>{"shortname t default 0"});
}

// The renderer lays out a call's values by the declaration; the shaders read them through
// their parameter records, which must put every parameter where the renderer does.
using DeclaredLayout = NoctivaneLinked;

// The cast is unchecked, so Params has to be the record of the shader that was called. The access
// pins the block, and each caller unpins it once it has finished reading.
template <class Params>
const Params* BlockOf(miTag function) {
  return static_cast<const Params*>(mi_db_access(function));
}

// The two values differ in type and size, and 2.5 is exact in a float, so plain equality is enough
// to show that each landed in its own field.
TEST_F(DeclaredLayout, GeometryShaderParametersLandInItsRecord) {
  mi_api_function_call(mi_mem_int_strdup("VerrandorMental"));
  miInteger nodeId = 4711;
  miScalar time = 2.5f;
  ASSERT_TRUE(Value("Node Id", miTYPE_INTEGER, &nodeId));
  ASSERT_TRUE(Value("Time", miTYPE_SCALAR, &time));
  const miTag function = mi_api_function_call_end(0);
  const auto* params = BlockOf<noctivane::VerrandorMentalParams>(function);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->nodeId, 4711);
  EXPECT_EQ(params->time, 2.5f);
  mi_db_unpin(function);
}

TEST_F(DeclaredLayout, TextureShaderParametersLandInItsRecord) {
  mi_api_function_call(mi_mem_int_strdup("VerrandorTexture"));
  ASSERT_TRUE(mi_api_parameter_name(mi_mem_int_strdup("color")));
  // Values given one after another under a single parameter name become the elements of its array.
  // Each component has its own range, so a shift shows: element 3 is 3, 13, 23, and its green must
  // read 13.
  for (int j = 0; j < 8; ++j) {
    miColor c{float(j), float(10 + j), float(20 + j), 1.0f};
    ASSERT_TRUE(mi_api_parameter_value(miTYPE_COLOR, &c, nullptr, nullptr));
  }
  ASSERT_TRUE(mi_api_parameter_name(mi_mem_int_strdup("texamount")));
  for (int j = 0; j < 8; ++j) {
    miScalar amount = 0.5f + j;
    ASSERT_TRUE(mi_api_parameter_value(miTYPE_SCALAR, &amount, nullptr, nullptr));
  }
  miInteger seed = -17;
  // The neighbouring switches get opposite values, so swapping them in the record would be
  // noticed.
  miBoolean on = 1, off = 0;
  miScalar contrast = 2.25f, mix = 3.5f;
  ASSERT_TRUE(Value("rndseed", miTYPE_INTEGER, &seed));
  ASSERT_TRUE(Value("useobjcol", miTYPE_BOOLEAN, &on));
  ASSERT_TRUE(Value("mixrnd", miTYPE_BOOLEAN, &off));
  ASSERT_TRUE(Value("mixcontr", miTYPE_SCALAR, &contrast));
  ASSERT_TRUE(Value("mixvalue", miTYPE_SCALAR, &mix));
  const miTag function = mi_api_function_call_end(0);
  const auto* params = BlockOf<noctivane::VerrandorTextureParams>(function);
  ASSERT_NE(params, nullptr);
  // An array parameter is read through a count and a start index; the elements begin at i_color or
  // i_texamount, so that offset has to be added to every index.
  ASSERT_EQ(params->n_color, 8);
  ASSERT_EQ(params->n_texamount, 8);
  const miColor* colours = params->color;  // the elements run past the one-element arrays
  const miScalar* amounts = params->texamount;
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(colours[params->i_color + j].g, float(10 + j)) << j;
    EXPECT_EQ(amounts[params->i_texamount + j], 0.5f + j) << j;
  }
  EXPECT_EQ(params->rndseed, -17);
  EXPECT_EQ(params->useobjcol, 1);
  EXPECT_EQ(params->mixrnd, 0);
  EXPECT_EQ(params->mixcontr, 2.25f);
  EXPECT_EQ(params->mixvalue, 3.5f);
  mi_db_unpin(function);
}

TEST_F(DeclaredLayout, MaskParametersLandInItsSlots) {
  mi_api_function_call(mi_mem_int_strdup("VerrandorMask"));
  // A mask call without any values, there only to have a tag that a texture slot can refer to.
  const miTag inner = mi_api_function_call_end(0);
  ASSERT_TRUE(mi_api_shader_add(mi_mem_int_strdup("inner"), inner));
  mi_api_function_call(mi_mem_int_strdup("VerrandorMask"));
  for (int k = 1; k <= 8; ++k) {
    const std::string n = std::to_string(k);
    // The two patterns cover all four combinations: slot 1 is used only, slot 2 neither, slot 3
    // both and slot 6 inverted only. A slot read at the wrong stride would break them.
    miBoolean use = k % 2, inv = k % 3 == 0;
    ASSERT_TRUE(Value(("use" + n).c_str(), miTYPE_BOOLEAN, &use));
    ASSERT_TRUE(Value(("inv" + n).c_str(), miTYPE_BOOLEAN, &inv));
  }
  // The shader is passed by the name it was added under, and the block then holds its tag.
  ASSERT_TRUE(Value("tex6", miTYPE_SHADER, mi_mem_int_strdup("inner")));
  const miTag function = mi_api_function_call_end(0);
  const auto* params = BlockOf<noctivane::VerrandorMaskParams>(function);
  ASSERT_NE(params, nullptr);
  for (int k = 1; k <= 8; ++k) {
    const noctivane::VerrandorMaskSlot& slot = params->slots[k - 1];
    EXPECT_EQ(slot.use, k % 2) << k;
    EXPECT_EQ(slot.inv, k % 3 == 0 ? 1 : 0) << k;
    // Only slot 6 was given a texture; the others have to read as tag 0, not as leftover memory.
    EXPECT_EQ(slot.tex, k == 6 ? inner : 0u) << k;
  }
  mi_db_unpin(function);
}

}  // namespace
