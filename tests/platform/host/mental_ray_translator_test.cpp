// The host's mental ray translator: shaders of declared names, their parameter blocks, and
// the translation of a map that offers one.
#include <gtest/gtest.h>

#include "host/imrshader_translation.h"
#include "ref_test_doubles.h"
#include "support/fresh_host.h"

namespace {

// A parameter's place in this list is its id in the shader's block, so the numbers used below
// depend on this order: 0 is "color", 2 is "seed", 4 is "tex".
const MrShaderDeclaration kShiny{"Shiny",
                                 {{"color", TYPE_RGBA_TAB},
                                  {"amount", TYPE_FLOAT_TAB},
                                  {"seed", TYPE_INT},
                                  {"on", TYPE_BOOL},
                                  {"tex", TYPE_TEXMAP}}};

// A map that mental ray renders through "Shiny": it writes its seed at the time asked.
class ShinyMap : public Texmap, public imrShaderTranslation {
 public:
  void GetClassName(MSTR& name) override { name = "ShinyMap"; }
  using Texmap::GetInterface;
  // The cast to the translation base adjusts the pointer, as this class has two bases; a plain
  // this would not convert to the interface. Every other id gets null and is not passed on to
  // Texmap.
  BaseInterface* GetInterface(Interface_ID id) override {
    return id == IMRSHADERTRANSLATION_INTERFACE_ID ? static_cast<imrShaderTranslation*>(this) : nullptr;
  }
  imrShader* GetMRShader(imrShaderCreation& creation) override {
    return creation.CreateShader("Shiny", GetFullName().c_str());
  }
  // Writes the time into "seed" (id 2) and narrows the caller's interval to that instant, since
  // the value differs at every other time. At 320, FOREVER becomes 320 to 320.
  void TranslateParameters(imrTranslation&, imrShader* shader, TimeValue t, Interval& valid) override {
    shader->GetParametersParamBlock()->SetValue(2, 0, static_cast<int>(t));
    valid &= Interval(t, t);
  }
};

// GoogleTest builds a new fixture for each test, so declarations do not carry over and each test
// declares the shader it needs.
class MentalRayTranslation : public FreshHost {
 protected:
  MentalRayTranslator translator;
};

TEST_F(MentalRayTranslation, ShadersOfADeclarationHaveItsParametersByPosition) {
  translator.Declare(kShiny);
  imrShader* shader = translator.CreateShader("Shiny", "Leaves (Checker)");
  ASSERT_NE(shader, nullptr);
  // The shader's name is the declared name, a space, then the name passed in.
  EXPECT_STREQ(shader->GetName(), "Shiny Leaves (Checker)");
  IParamBlock2* block = shader->GetParametersParamBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->NumParams(), 5);
  for (int position = 0; position < 5; ++position)
    EXPECT_STREQ(block->GetDesc()->GetParamDef(static_cast<ParamID>(position))->internalName,
                 kShiny.parameters[static_cast<size_t>(position)].name.c_str());
  EXPECT_EQ(block->Count(0), 0) << "arrays start empty";
  // The array has to be sized before an element is written: with a count of 8, index 7 in the next
  // call is the last valid one.
  EXPECT_TRUE(block->SetCount(0, 8));
  EXPECT_TRUE(block->SetValue(0, 0, Color(1, 0, 0), 7));
  EXPECT_TRUE(block->SetValue(4, 0, static_cast<Texmap*>(new ShinyMap)));
  EXPECT_NE(translator.CreateShader("Shiny", "other"), shader) << "each call makes a shader";
  // An undeclared name and a null name both give null instead of a shader.
  EXPECT_EQ(translator.CreateShader("Dull", "x"), nullptr);
  EXPECT_EQ(translator.CreateShader(nullptr, "x"), nullptr);
}

TEST_F(MentalRayTranslation, TranslatesAMapThatOffersATranslation) {
  translator.Declare(kShiny);
  ShinyMap map;
  map.SetName("Leaves");
  Interval valid = FOREVER;
  imrShader* shader = translator.Translate(map, 320, valid);
  ASSERT_NE(shader, nullptr);
  // The map's full name is its own name with the class name in brackets, which GetMRShader passes
  // on, so "Leaves" ends up as "Shiny Leaves (ShinyMap)".
  EXPECT_STREQ(shader->GetName(), "Shiny Leaves (ShinyMap)");
  EXPECT_EQ(shader->GetParametersParamBlock()->GetInt(2), 320);
  EXPECT_EQ(valid, Interval(320, 320));

  CountedTexmap plain;
  EXPECT_EQ(translator.Translate(plain, 0, valid), nullptr) << "a map without a translation";
}

}  // namespace
