// The shader wrapper map: the class the host registers beside the mental ray renderer, its
// parameter block built from the declaration files of the autoload include folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/animatable.h"
#include "host/host_testing.h"
#include "host/imrshader_translation.h"
#include "host/interface.h"
#include "host/shader_wrapper.h"
#include "support/fresh_host.h"

namespace {

constexpr const char* kColourShader = R"(
declare shader
  color "Tint" (color "c",)
  version 1
end declare
)";

constexpr const char* kGrow = R"(
declare shader
  geometry "Grow" (
    integer "Node Id", #: shortname id default 3
    scalar "Time", #: shortname t default 0.5
    array scalar "weights",
    shader "sub",
    boolean "on",
  )
  version 1
  apply geometry
end declare
declare shader
  geometry "Later" (integer "n",)
end declare
)";

class ShaderWrapper : public FreshHost {
 protected:
  void WriteDeclarations(const std::string& fileName, const char* text) {
    std::filesystem::create_directories(ShaderDeclarationFolder());
    std::ofstream(std::filesystem::path(ShaderDeclarationFolder()) / fileName, std::ios::binary) << text;
  }
  Texmap* Create() {
    RegisterShaderWrapperClass(GetCOREInterface()->GetDllDir().ClassDir());
    return static_cast<Texmap*>(GetCOREInterface()->CreateInstance(TEXMAP_CLASS_ID, MENTAL_SHADER_WRAPPER_CLASS_ID));
  }
  bool Logged(DWORD type, const std::string& part) {
    for (const LogRecord& entry : Log())
      if (entry.type == type && entry.text.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ShaderWrapper, WrapsTheFirstDeclaredGeometryShaderWithItsParametersByPosition) {
  WriteDeclarations("a.mi", kColourShader);
  WriteDeclarations("b.mi", kGrow);
  WriteDeclarations("notes.txt", "not a declaration file");
  Texmap* map = Create();
  ASSERT_NE(map, nullptr);
  EXPECT_STREQ(WrappedShaderName(map), _M("Grow"));
  IParamBlock2* block = map->GetParamBlock(0);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->NumParams(), 5);
  const char* names[] = {"Node Id", "Time", "weights", "sub", "on"};
  const ParamType2 types[] = {TYPE_INT, TYPE_FLOAT, TYPE_FLOAT_TAB, TYPE_TEXMAP, TYPE_BOOL};
  for (int position = 0; position < 5; ++position) {
    const ParamDef* def = block->GetDesc()->GetParamDef(static_cast<ParamID>(position));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(Utf8String(def->internalName), names[position]);
    EXPECT_EQ(def->type, types[position]);
  }
  EXPECT_EQ(block->GetInt(0), 3) << "the annotation's default";
  EXPECT_FLOAT_EQ(block->GetFloat(1), 0.5f);
  EXPECT_EQ(block->Count(2), 0) << "arrays start empty";

  // "Time" takes keys in animate mode and interpolates between them.
  AnimateOn();
  EXPECT_TRUE(block->SetValue(1, -1000, -10.0f));
  EXPECT_TRUE(block->SetValue(1, 1000, 10.0f));
  AnimateOff();
  // Keys at -1000, 0 (the default, kept as the first key) and 1000.
  EXPECT_EQ(block->KeyCount(1), 3);
  EXPECT_FLOAT_EQ(block->GetFloat(1, 1000), 10.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(1, 500), 5.25f);
  EXPECT_FLOAT_EQ(block->GetFloat(1, -500), -4.75f);

  Texmap* other = Create();
  EXPECT_NE(other, map) << "every instance is a new map";
  EXPECT_EQ(WrappedShaderName(nullptr), nullptr);
  map->DeleteThis();
  other->DeleteThis();
}

TEST_F(ShaderWrapper, WithoutADeclaredGeometryShaderTheClassMakesNoMap) {
  WriteDeclarations("a.mi", kColourShader);
  EXPECT_EQ(Create(), nullptr);
  EXPECT_NE(GetCOREInterface()->GetDllDir().ClassDir().FindClass(TEXMAP_CLASS_ID, MENTAL_SHADER_WRAPPER_CLASS_ID),
            nullptr);
}

TEST_F(ShaderWrapper, NoAutoloadFolderMeansNoMap) { EXPECT_EQ(Create(), nullptr); }

// A file that cannot be parsed is an error naming it; a geometry shader whose parameters a
// block cannot hold is passed over with a warning. Either way the next declaration counts.
TEST_F(ShaderWrapper, DeclarationsThatCannotBeWrappedLeaveTheNextOne) {
  const struct {
    const char* firstFile;
    DWORD logged;
    const char* naming;
  } cases[] = {
      {"declare shader geometry \"Broken\" (integer", SYSLOG_ERROR, "a.mi"},
      {"declare shader geometry \"Placed\" (transform \"m\",) end declare", SYSLOG_WARN, "\"Placed\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstFile);
    host_testing::ResetHost();  // the class of the case before goes
    GetCOREInterface()->SetDir(APP_MAXROOT_DIR, root.string());
    WriteDeclarations("a.mi", c.firstFile);
    WriteDeclarations("b.mi", kGrow);
    Texmap* map = Create();
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(WrappedShaderName(map), _M("Grow"));
    EXPECT_TRUE(Logged(c.logged, c.naming));
    map->DeleteThis();
  }
}

}  // namespace
